// png --sheet: the data and sheet files hold the exchange's layout, data and drawing; the options
// and outputs of sheets, their pages and their failures.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "exchange/json.h"
#include "exchange/sheet_data.h"
#include "exchange/sheet_layout.h"
#include "exchange/testing/sheet_pictures.h"
#include "platform/testing/child_process.h"
#include "platform/testing/system_promises.h"
#include "sprite/image_names.h"
#include "sprite/was.h"
#include "tools/wastool/sheet_export.h"
#include "tools/wastool/testing/wastool_test_support.h"
#include "tools/wastool/tool.h"

using namespace wastool_test;
namespace fs = std::filesystem;

namespace {

// Reads 64-bit values, as TBox is used with in the sheet layout; a missing key raises an error
// instead of giving an empty box.
TBox RectOf(const TJson& r) {
  return {r.at("x").get<int64_t>(), r.at("y").get<int64_t>(), r.at("w").get<int64_t>(),
          r.at("h").get<int64_t>()};
}

// Each spelling goes to the command and its enumerator to the exchange, so one loop can compare
// the two for every format.
const std::pair<const char*, TSheetDataFormat> kFormats[] = {
    {"aseprite", TSheetDataFormat::Aseprite}, {"atlas", TSheetDataFormat::Atlas}};

// The png command's options for a way to lay out a sheet.
std::vector<std::string> OptionsOf(const TSheetCase& c) {
  // Values equal to the defaults, padding 0 and scale 1, are left out, so the plainest case also
  // checks the command's own defaults.
  std::vector<std::string> options;
  if (c.Trim) options.push_back("--trim");
  if (c.Padding > 0) options.insert(options.end(), {"--padding", std::to_string(c.Padding)});
  if (c.Scale > 1) options.insert(options.end(), {"--scale", std::to_string(c.Scale)});
  if (c.AnchorCells) options.push_back("--anchor-cells");
  return options;
}

// One sprite file: a sample written at build time, or a fixture made here.
class TSheetFilesTest : public testing::TestWithParam<const char*> {
 protected:
  std::string Sprite() { return WriteSheetSprite(temp_, GetParam(), WASTOOL_SAMPLES_DIR); }
  TTempFolder temp_;
};

TEST_P(TSheetFilesTest, HoldTheDataAndTheSheetOfTheLayout) {
  const std::string path = Sprite();
  TWasFile document;
  document.LoadFromFile(path);
  // No --out is given, so the sheet is expected beside the sprite, under its name without the
  // extension.
  const std::string base = ImageBaseName(path);
  const std::string name = fs::path(base).filename().string();
  // All runs write to the same two names, so each one after the first also replaces the outputs of
  // the run before.
  for (const auto& [formatName, format] : kFormats)
    for (const TSheetCase& c : SheetCases()) {
      SCOPED_TRACE(std::string(formatName) + ", " + c.Name);
      std::vector<std::string> args = {"png",          "--sheet",       "--data",
                                       base + ".json", "--data-format", formatName};
      const std::vector<std::string> options = OptionsOf(c);
      args.insert(args.end(), options.begin(), options.end());
      args.push_back(path);
      const TRunResult run = RunTool(args);
      ASSERT_EQ(run.Status, kExitOk) << run.Err;

      // The command gets no --max-size, so the expected layout takes the default limit of
      // TSheetRequest. It must come out as one page, or the outputs would carry page numbers and
      // the plain names read below would be wrong.
      const TSheetPages pages =
          LayOutSheetPages(document, c.Cut(), c.Scale, c.Padding, TSheetRequest{}.MaxSize);
      ASSERT_EQ(pages.Pages.size(), 1u);
      const std::string text = ReadText(base + ".json");
      EXPECT_EQ(TJson::parse(text).at("meta").at("image"), name + ".png");
      // The text is compared whole, including the indentation of 2 and the final line break. With
      // one page the prefix and the page's own name are the same; only a sheet of several pages
      // adds a number to the second.
      EXPECT_EQ(text, JsonText(SheetData(pages.Pages.front(), document.GetHeader(),
                                         {name, name, name + ".png"}, format),
                               2) +
                          "\n");
      EXPECT_TRUE(SamePixels(SheetPicture(document, pages.Pages.front()), ReadPng(base + ".png")));
    }
}

// The stem of the file becomes part of the test's name, so it must be unique among the sprites and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sprites, TSheetFilesTest, testing::ValuesIn(kSheetSprites),
                         [](const auto& info) { return fs::path(info.param).stem().string(); });

class TSheetOptionsTest : public testing::Test {
 protected:
  TTempFolder temp_;
};

TEST_F(TSheetOptionsTest, TrimmingMakesTheSheetSmaller) {
  const std::string path = WriteSprite(temp_.Path("hero.was"), OverhangSource());
  ASSERT_EQ(RunTool({"png", "--sheet", path}).Status, kExitOk);
  // Both runs write hero.png, so the first sheet has to be read before the second run replaces it.
  const TRaster32 whole = ReadPng(temp_.Path("hero.png"));
  ASSERT_EQ(RunTool({"png", "--sheet", "--trim", path}).Status, kExitOk);
  const TRaster32 trimmed = ReadPng(temp_.Path("hero.png"));
  // Frames are columns and sprites are rows: 3 frames of 16 pixels and 2 sprites of 12 make 48 x
  // 24.
  EXPECT_EQ(whole.Width(), 3 * 16);
  EXPECT_EQ(whole.Height(), 2 * 12);
  // Areas are compared, not sides, so trimming may leave one side as it was as long as the sheet
  // falls below 1152 pixels.
  EXPECT_LT(int64_t{trimmed.Width()} * trimmed.Height(), int64_t{whole.Width()} * whole.Height());
}

TEST_F(TSheetOptionsTest, TheDataNamesTheSheetFromItsOwnFolder) {
  const std::string path = WriteSprite(temp_.Path("art/hero.was"), SampleSource());
  // The command does not create the folder of the data file, so the test does; the folder given to
  // --out is left to the command.
  fs::create_directory(temp_.Path("data"));
  // The input is a folder. It holds a single sprite file, so --data still describes one sheet.
  const TRunResult run = RunTool({"png", "--sheet", "--out", temp_.Path("out"), "--data",
                                  temp_.Path("data/hero.json"), temp_.Path("art")});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  const TJson data = TJson::parse(ReadBytes(temp_.Path("data/hero.json")));
  // The path leads up from data/ and down into out/, not from the folder the tool runs in.
  EXPECT_EQ(data.at("meta").at("image"), "../out/hero.png");
  EXPECT_TRUE(fs::exists(temp_.Path("out/hero.png")));
}

TEST_F(TSheetOptionsTest, TwoFilesOfOneNameTakeThePrefixesGiven) {
  // Both files are called walk.was, so without --name their data would use the same prefix.
  const std::string a = WriteSprite(temp_.Path("a/walk.was"), SampleSource());
  const std::string b = WriteSprite(temp_.Path("b/walk.was"), FramesSource(2));
  for (const auto& [formatName, format] : kFormats)
    for (const auto& [path, prefix] : {std::pair{a, "a_walk"}, std::pair{b, "b_walk"}}) {
      SCOPED_TRACE(std::string(formatName) + ", " + prefix);
      const std::string data = temp_.Path(std::string(prefix) + ".json");
      const TRunResult run = RunTool(
          {"png", "--sheet", "--data", data, "--data-format", formatName, "--name", prefix, path});
      ASSERT_EQ(run.Status, kExitOk) << run.Err;
      TWasFile document;
      document.LoadFromFile(path);
      // The data file lies in the temporary folder and the sheet beside its sprite, giving
      // "a/walk.png" or "b/walk.png". The prefix changes names inside the data, not the name of
      // the sheet.
      const std::string image = fs::path(path).parent_path().filename().string() + "/walk.png";
      // The last 0 lifts the size limit from the expected layout, while the command keeps its
      // default. The sprites are small enough for both to give the same page.
      EXPECT_EQ(ReadText(data),
                JsonText(SheetData(LayOutSheetPages(document, {}, 1, 0, 0).Pages.front(),
                                   document.GetHeader(), {prefix, prefix, image}, format),
                         2) +
                    "\n");
      const TJson anims = TJson::parse(ReadText(data)).at("anims");
      // The animation is keyed by the prefix with the sprite's number, while its frames refer to
      // the prefix alone.
      EXPECT_EQ(anims[0].at("key"), std::string(prefix) + "_0");
      EXPECT_EQ(anims[0].at("frames")[0].at("key"), prefix);
    }
}

TEST_F(TSheetOptionsTest, ANameThatIsNotUtf8IsKeptWithReplacementCharacters) {
  SKIP_WITHOUT(AnyNameBytes);
  // The byte FF occurs nowhere in valid UTF-8. The escape ends after it because "r" is not a
  // hexadecimal digit.
  const std::string path = WriteSprite(temp_.Path("h\xffro.was"), FramesSource(1));
  const TRunResult run = RunTool({"png", "--sheet", "--data", temp_.Path("data.json"), path});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  const TJson data = TJson::parse(ReadBytes(temp_.Path("data.json")));
  // One stray byte becomes one replacement character, in the tag and in the image name alike, and
  // the letters around it stay.
  EXPECT_EQ(data.at("meta").at("frameTags")[0].at("name"), "h\uFFFDro_0");
  EXPECT_EQ(data.at("meta").at("image"), "h\uFFFDro.png");
}

// The first line of what --data spelling gives for the sheet of dir/hero.was, run from dir.
std::string RefusedData(const std::string& dir, const std::string& spelling) {
  // The working directory belongs to the whole process, so it is changed for this one run and put
  // back before the result is built.
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  const TRunResult run = RunTool({"png", "--sheet", "--data", spelling, "hero.was"});
  fs::current_path(before);
  // The status and the first line form one string, such as "2 wastool: ...", and the hint on the
  // next line is cut off. Without a line break find gives npos and the whole text is kept.
  return std::to_string(run.Status) + " " + run.Err.substr(0, run.Err.find('\n'));
}

TEST_F(TSheetOptionsTest, ADataFileThatWouldReplaceAnotherOutputOrTheInputIsRefusedHoweverSpelt) {
  const std::string dir = temp_.Path("dir");
  WriteSprite(temp_.Path("dir/hero.was"), SampleSource());
  // The sheet is spelt relative, absolute and through the parent folder, and the sprite with an
  // extra "." in its path. No hero.png exists yet, so the paths must be resolved without the file
  // being there.
  const std::string kSpellings[] = {"./hero.png", temp_.Path("dir/hero.png"), "../dir/hero.png",
                                    "../dir/./hero.was"};
  for (const std::string& spelling : kSpellings) {
    SCOPED_TRACE(spelling);
    EXPECT_EQ(RefusedData(dir, spelling),
              "2 wastool: --data " + spelling + " would replace the " +
                  (spelling.ends_with(".was") ? "sprite file" : "sheet"));
    // The refusal has to come before the sheet is written; a sheet left here would also change the
    // conditions for the next spelling.
    EXPECT_FALSE(fs::exists(temp_.Path("dir/hero.png")));
  }
}

TEST_F(TSheetOptionsTest, ADataFileLinkedToTheSheetIsRefused) {
  SKIP_WITHOUT(SymbolicLinks);
  const std::string dir = temp_.Path("dir");
  WriteSprite(temp_.Path("dir/hero.was"), SampleSource());
  // The link's target does not exist yet, so the check has to follow a dangling link to see that
  // both names mean the same file.
  fs::create_symlink("hero.png", temp_.Path("dir/link.json"));
  EXPECT_EQ(RefusedData(dir, "link.json"), "2 wastool: --data link.json would replace the sheet");
  EXPECT_FALSE(fs::exists(temp_.Path("dir/hero.png")));
}

// Starts from the finished sheet and data of one sprite, then puts a different sprite in its
// place. A failing run therefore has other contents to write, and an output replaced by mistake
// shows in the bytes.
class TSheetDataFailureTest : public TSheetOptionsTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(RunTool({"png", "--sheet", "--data", data_, hero_}).Status, kExitOk);
    sheet_ = ReadBytes(temp_.Path("hero.png"));
    before_ = ReadBytes(data_);
    // This comes after the outputs were read, so they belong to the earlier sprite.
    WriteSprite(hero_, FramesSource(2));
  }
  // The earlier sheet and data are as they were, and nothing else was left.
  void ExpectTheEarlierOutputs() const {
    EXPECT_EQ(ReadBytes(temp_.Path("hero.png")), sheet_);
    EXPECT_EQ(ReadBytes(data_), before_);
    // Listing the whole folder also catches temporary files left behind. The names are sorted
    // because a directory is read in no fixed order.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temp_.Path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"hero.json", "hero.png", "hero.was"}));
  }

  // Initialised when the fixture is constructed, after temp_ of the base class and before SetUp,
  // which needs both paths. WriteSprite returns the path it wrote.
  const std::string hero_ = WriteSprite(temp_.Path("hero.was"), SampleSource());
  const std::string data_ = temp_.Path("hero.json");
  std::vector<uint8_t> sheet_, before_;
};

TEST_F(TSheetDataFailureTest, DataInAMissingFolderLeavesTheEarlierSheetAndData) {
  // ExportSheet completes the image under a temporary name before it starts the data file, so a
  // failure at the data file must leave the old sheet in place and drop the new one.
  EXPECT_EQ(RunTool({"png", "--sheet", "--data", temp_.Path("no/hero.json"), hero_}).Status,
            kExitFailure);
  ExpectTheEarlierOutputs();
}

TEST_F(TSheetDataFailureTest, DataThatFillsTheDiskLeavesTheEarlierSheetAndData) {
  SKIP_WITHOUT(ResourceLimits);
  // The limit applies to a whole process, so the command runs in a child and the test itself can
  // go on writing files.
  const std::string err = RunInChild(
      [&] {
        return RunTool({"png", "--sheet", "--data", data_, hero_}).Err;
      },
      {.FileSizeLimit = 600});
  // The error names the data file: 600 bytes are enough for this small sheet's PNG but not for its
  // JSON text. A sprite with a larger sheet would fail earlier, at the image.
  EXPECT_NE(err.find(data_ + "\": the file is too large"), std::string::npos) << err;
  ExpectTheEarlierOutputs();
}

// The sheet of a sprite file called name names itself so in its data, with a warning unless
// the name is plain.
void ExpectTheSheetNamed(const TTempFolder& temp, const std::string& name) {
  SCOPED_TRACE(name);
  // The data file has a fixed name, so the characters under test reach the data only through the
  // name of the sheet.
  const std::string path = WriteSprite(temp.Path(name + ".was"), FramesSource(1));
  const TRunResult run = RunTool({"png", "--sheet", "--data", temp.Path("data.json"), path});
  // A warning does not change the exit status; the sheet and the data are written all the same.
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  const TJson data = TJson::parse(ReadBytes(temp.Path("data.json")));
  EXPECT_EQ(data.at("meta").at("image"), name + ".png");
  if (name == "plain")
    EXPECT_EQ(run.Err, "");
  else
    EXPECT_EQ(run.Err, "wastool: warning: the data file names the sheet \"" + name +
                           ".png\", which engines that load it as a URL misread (\"#\", \"?\" "
                           "or \"%\"); rename the sheet\n");
}

TEST_F(TSheetOptionsTest, ASheetNameThatUrlsMisreadIsWarnedOf) {
  for (const char* name : {"a#b", "50%", "plain"}) ExpectTheSheetNamed(temp_, name);
}

TEST_F(TSheetOptionsTest, ASheetNameWithAQuestionMarkIsWarnedOf) {
  // Not every file system accepts "?" in a name. Skipping ends the whole test, so this name has
  // one of its own.
  SKIP_WITHOUT(AnyNameBytes);
  ExpectTheSheetNamed(temp_, "why?");
}

// The pixels of rect in image.
std::vector<uint8_t> Block(const TRaster32& image, const TBox& rect) {
  std::vector<uint8_t> bytes;
  // Rows are copied one by one because those of a rectangle are not adjacent in a wider image. At
  // 4 bytes a pixel, a cell of 88 x 94 gives 33088 bytes.
  for (int64_t y = rect.Y; y < rect.Y + rect.Height; ++y) {
    const uint8_t* row = image.Pixel(static_cast<int>(rect.X), static_cast<int>(y));
    bytes.insert(bytes.end(), row, row + 4 * rect.Width);
  }
  return bytes;
}

// The names of the files in folder, sorted.
std::vector<std::string> FileNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // Sorted so that a listing can be compared with a fixed list, whatever order the directory
  // gives.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(TSheetOptionsTest, ASheetOfSeveralPagesHoldsTheCellsOfOneAndRemovesEarlierPages) {
  // 12 sprites x 4 frames of 88 x 94.
  const std::string ring = temp_.Path("ring_12.was");
  fs::copy_file(fs::path(WASTOOL_SAMPLES_DIR) / "ring_12.was", ring);
  const std::string one = temp_.Path("one");
  // A limit of 0 means none, so all 48 frames land on one sheet, which serves as the reference for
  // the pages below.
  ASSERT_EQ(RunTool({"png", "--sheet", "--max-size", "0", "--data", temp_.Path("one/ring_12.json"),
                     "--out", one, ring})
                .Status,
            kExitOk);
  const TRaster32 whole = ReadPng(temp_.Path("one/ring_12.png"));
  const TJson wholeData = TJson::parse(ReadBytes(temp_.Path("one/ring_12.json")));

  const std::string out = temp_.Path("out");
  const std::string data = temp_.Path("out/ring_12.json");
  // 188 pixels hold two cells a row and one sprite a page.
  TRunResult run =
      RunTool({"png", "--sheet", "--max-size", "188", "--data", data, "--out", out, ring});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  // Two cells of 88 fit into 188 pixels, so the 4 frames of a sprite take two rows, 176 x 188.
  // That uses up the height, hence 12 pages for 12 sprites.
  EXPECT_EQ(run.Out, ring +
                         ": the sheet wraps sprites onto more rows and takes 12 pages, "
                         "ring_12-0.png to ring_12-11.png (--max-size 188)\n");
  std::vector<std::string> expected = {"ring_12.json"};
  for (int k = 0; k < 12; ++k) {
    expected.push_back("ring_12-" + std::to_string(k) + ".json");
    expected.push_back("ring_12-" + std::to_string(k) + ".png");
  }
  // As text, "ring_12-10" sorts before "ring_12-2", so names built in number order have to be
  // sorted as FileNames does.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FileNames(out), expected);
  for (int k = 0; k < 12; ++k) {
    SCOPED_TRACE("page " + std::to_string(k));
    const std::string page = temp_.Path("out/ring_12-" + std::to_string(k));
    const TJson pageData = TJson::parse(ReadBytes(page + ".json"));
    const TRaster32 sheet = ReadPng(page + ".png");
    EXPECT_EQ(pageData.at("meta").at("image"), "ring_12-" + std::to_string(k) + ".png");
    // Each page is a texture of its own, so the key that its frames refer to carries the page
    // number.
    EXPECT_EQ(pageData.at("anims")[0].at("frames")[0].at("key"), "ring_12-" + std::to_string(k));
    EXPECT_EQ(pageData.at("meta").at("size").at("w"), sheet.Width());
    EXPECT_LE(sheet.Width(), 188);
    EXPECT_LE(sheet.Height(), 188);
    ASSERT_EQ(pageData.at("frames").size(), 4u);
    for (int f = 0; f < 4; ++f) {
      const TJson& frame = pageData.at("frames")[f];
      // Page k holds sprite k alone, while the single sheet lists the frames sprite by sprite:
      // frame 2 of sprite 5 is entry 4 * 5 + 2 = 22.
      const TJson& same = wholeData.at("frames")[4 * k + f];
      // The cells lie at different places on the two sheets, so each is cut out by its own
      // rectangle and only the pixels are compared.
      EXPECT_EQ(Block(sheet, RectOf(frame.at("frame"))), Block(whole, RectOf(same.at("frame"))))
          << "frame " << f;
    }
  }

  // The data file itself holds every page in the multi-atlas form.
  TWasFile document;
  document.LoadFromFile(ring);
  std::vector<std::string> images;
  for (int k = 0; k < 12; ++k) images.push_back("ring_12-" + std::to_string(k) + ".png");
  // The expected pages are laid out with scale 1, padding 0 and the limit given to the command,
  // and the images are listed in page order.
  EXPECT_EQ(ReadText(data), JsonText(MultiAtlasData(LayOutSheetPages(document, {}, 1, 0, 188),
                                                    document.GetHeader(), "ring_12", images),
                                     2) +
                                "\n");

  // A run of fewer pages removes the pages beyond them, and one page takes the plain names.
  run = RunTool({"png", "--sheet", "--max-size", "400", "--data", data, "--out", out, ring});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  // 400 pixels hold 4 cells of 88 across (352) and 4 rows of 94 (376). A page takes 4 sprites and
  // no sprite wraps, so the note speaks of pages only.
  EXPECT_EQ(run.Out, ring +
                         ": the sheet takes 3 pages, ring_12-0.png to ring_12-2.png "
                         "(--max-size 400)\n");
  // Pages 3 to 11 of the run before are gone with their data files; removal starts at the first
  // number beyond the new pages and goes on until a number has neither file.
  EXPECT_EQ(FileNames(out),
            (std::vector<std::string>{"ring_12-0.json", "ring_12-0.png", "ring_12-1.json",
                                      "ring_12-1.png", "ring_12-2.json", "ring_12-2.png",
                                      "ring_12.json"}));
  EXPECT_EQ(TJson::parse(ReadText(data)).at("textures").size(), 3u);
  // Under the default limit of 4096 the whole sheet of 352 x 1128 fits one page, so nothing is
  // printed and every numbered page goes, from 0 on.
  run = RunTool({"png", "--sheet", "--data", data, "--out", out, ring});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(FileNames(out), (std::vector<std::string>{"ring_12.json", "ring_12.png"}));
  // The same file name now holds the data of one sheet, with its frames at the top level, instead
  // of the multi-atlas form.
  EXPECT_TRUE(TJson::parse(ReadText(data)).contains("frames"));
}

TEST_F(TSheetOptionsTest, ASpriteThatFitsNoPageFailsTheFileAndWritesNothing) {
  const std::string ring = temp_.Path("ring_12.was");
  fs::copy_file(fs::path(WASTOOL_SAMPLES_DIR) / "ring_12.was", ring);
  const TRunResult run = RunTool({"png", "--sheet", "--max-size", "100", ring});
  EXPECT_EQ(run.Status, kExitFailure);
  // A page 100 wide takes one cell of 88 to a row, so the 4 frames stack up to 4 * 94 = 376
  // pixels, more than the height allows.
  EXPECT_EQ(run.Err, ring + ": sprite 0 (88 x 376 pixels) does not fit a page of 100 x 100\n");
  // The sprite is still the only file in the folder, so no temporary file was left either.
  EXPECT_EQ(FileNames(temp_.Path()), (std::vector<std::string>{"ring_12.was"}));
}

TEST_F(TSheetOptionsTest, OptionsThatDoNotFitAreUsageErrors) {
  const std::string hero = WriteSprite(temp_.Path("set/hero.was"), SampleSource());
  const std::string orc = WriteSprite(temp_.Path("set/orc.was"), FramesSource(2));
  const std::vector<uint8_t> heroBytes = ReadBytes(hero);
  const std::string data = temp_.Path("hero.json");
  // The cases cover data for more than one sprite, sheet options without --sheet, numbers out of
  // range, data that would replace the sheet or the sprite, options that need --data given without
  // it, an unknown format and an empty name.
  const std::vector<std::vector<std::string>> cases = {
      {"png", "--sheet", "--data", data, hero, orc},
      {"png", "--sheet", "--data", data, temp_.Path("set")},
      {"png", "--data", data, hero},
      {"png", "--trim", hero},
      {"png", "--padding", "1", hero},
      {"png", "--sheet", "--padding", "65", hero},
      {"png", "--sheet", "--padding", "-1", hero},
      {"png", "--sheet", "--data", temp_.Path("set/hero.png"), hero},
      {"png", "--sheet", "--data", hero, hero},
      {"png", "--sheet", "--data-format", "atlas", hero},
      {"png", "--max-size", "100", hero},
      {"png", "--sheet", "--max-size", "-1", hero},
      {"png", "--sheet", "--data", data, "--data-format", "json-hash", hero},
      {"png", "--anchor-cells", hero},
      {"png", "--sheet", "--name", "x", hero},
      {"png", "--sheet", "--data", data, "--name", "", hero},
  };
  for (const auto& args : cases) {
    // The last two arguments go into the trace to help tell the cases apart.
    SCOPED_TRACE(args[args.size() - 2] + " " + args.back());
    const TRunResult run = RunTool(args);
    EXPECT_EQ(run.Status, kExitUsage);
    EXPECT_NE(run.Err.find("Try 'wastool help png'"), std::string::npos) << run.Err;
  }
  // One case names the sprite itself as the data file, so its bytes are compared with those read
  // before the runs.
  EXPECT_EQ(ReadBytes(hero), heroBytes);
  EXPECT_FALSE(fs::exists(data));
  EXPECT_FALSE(fs::exists(temp_.Path("set/hero.png")));
  // The first case is run again for its full text: the message counts the sprite files given, and
  // the hint follows on a line of its own.
  EXPECT_EQ(RunTool({"png", "--sheet", "--data", data, hero, orc}).Err,
            "wastool: --data describes one sheet, but 2 sprite files were given\n"
            "Try 'wastool help png'.\n");
}

}  // namespace
