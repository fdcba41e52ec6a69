/*
 * Runs the tool's png command on small sprite files in temporary folders and checks the sheets,
 * JSON data, messages and exit codes it leaves. The main check is a round trip: the cells are cut
 * out of the sheet, placed as the data says and compared with the TGA images the same tool writes.
 * The other tests cover naming, refused paths, failures that must keep earlier outputs, sheets of
 * several pages and wrong options. The fixtures own the temporary folder, so every test starts
 * from an empty one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "exchange/frames.h"
#include "exchange/sheet_layout.h"
#include "platform/testing/child_process.h"
#include "platform/testing/system_promises.h"
#include "sprite/image_names.h"
#include "sprite/was.h"
#include "tools/wastool/testing/wastool_test_support.h"
#include "tools/wastool/tool.h"

using namespace wastool_test;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Scale and Trim repeat what Options asks for, so that the checks can work out the expected pixels
// without reading the options. The two must be changed together.
struct TSheetCase {
  const char* Name;
  std::vector<std::string> Options;
  int Scale;
  bool Trim;
};

const TSheetCase kSheetCases[] = {
    {"whole cells", {}, 1, false},
    {"trimmed", {"--trim"}, 1, true},
    {"whole cells, padding and scale", {"--padding", "2", "--scale", "3"}, 3, false},
    {"trimmed, padding and scale", {"--trim", "--padding", "1", "--scale", "2"}, 2, true},
};

TBox RectOf(const json& r) {
  // A missing field makes at() throw, which fails the test and keeps a bad rectangle from being
  // compared.
  return {r.at("x").get<int64_t>(), r.at("y").get<int64_t>(), r.at("w").get<int64_t>(),
          r.at("h").get<int64_t>()};
}

const char* const kFormats[] = {"aseprite", "atlas"};

// Every field of both forms, of the right type.
void ExpectEveryField(const json& frames, const json& meta) {
  // This is a list for both formats, as FramesInOrder turns the atlas's named frames into one.
  for (const json& frame : frames) {
    for (const char* rect : {"frame", "spriteSourceSize"})
      for (const char* field : {"x", "y", "w", "h"})
        EXPECT_TRUE(frame.at(rect).at(field).is_number_integer()) << rect << "." << field;
    EXPECT_EQ(frame.at("rotated"), false);
    EXPECT_TRUE(frame.at("trimmed").is_boolean());
    EXPECT_TRUE(frame.at("sourceSize").at("w").is_number_integer());
    EXPECT_TRUE(frame.at("sourceSize").at("h").is_number_integer());
    EXPECT_EQ(frame.at("pivot"), frame.at("anchor"));
    EXPECT_EQ(frame.at("duration"), 100);
  }
  EXPECT_EQ(meta.at("app"), "wastool");
  EXPECT_FALSE(meta.at("version").get<std::string>().empty());
  EXPECT_EQ(meta.at("format"), "RGBA8888");
  // The scale field stays the text "1" even in the cases run with --scale 2 or 3; the enlargement
  // shows in the frame sizes instead.
  EXPECT_EQ(meta.at("scale"), "1");
}

// The frames in sheet order, checking that the tags (aseprite) or animations (atlas) name the
// sprites in order and cover every frame once, in order.
json FramesInOrder(const json& data, const std::string& format, const std::string& name,
                   int sprites, int frames) {
  if (format == "aseprite") {
    const json& tags = data.at("meta").at("frameTags");
    EXPECT_EQ(tags.size(), static_cast<std::size_t>(sprites));
    for (std::size_t s = 0; s < tags.size(); ++s) {
      EXPECT_EQ(tags[s].at("name"), name + "_" + std::to_string(s));
      // Both ends of a tag are inclusive: with 3 frames a sprite, tag 1 runs from 3 to 5.
      EXPECT_EQ(tags[s].at("from"), s * frames);
      EXPECT_EQ(tags[s].at("to"), (s + 1) * frames - 1);
      EXPECT_EQ(tags[s].at("direction"), "forward");
    }
    const json& list = data.at("frames");
    for (std::size_t i = 0; i < list.size(); ++i)
      EXPECT_EQ(list[i].at("filename"), std::to_string(i));
    const json& slices = data.at("meta").at("slices");
    EXPECT_EQ(slices.size(), 1u);
    EXPECT_EQ(slices[0].at("name"), "key");
    return list;
  }
  EXPECT_FALSE(data.at("meta").contains("frameTags"));
  const json& animations = data.at("animations");
  EXPECT_EQ(animations.size(), static_cast<std::size_t>(sprites));
  // The atlas form keeps its frames in an object keyed by name, so sheet order has to be rebuilt
  // by following the animations: sprite 1, frame 2 of "hero" is looked up as "hero_1_2".
  json list = json::array();
  for (int s = 0; s < sprites; ++s) {
    const std::string direction = name + "_" + std::to_string(s);
    const json& names = animations.at(direction);
    EXPECT_EQ(names.size(), static_cast<std::size_t>(frames));
    for (std::size_t f = 0; f < names.size(); ++f) {
      EXPECT_EQ(names[f], direction + "_" + std::to_string(f));
      list.push_back(data.at("frames").at(names[f].get<std::string>()));
    }
  }
  // The names followed above all differ, so equal counts mean that no frame is left out of the
  // animations.
  EXPECT_EQ(list.size(), data.at("frames").size());
  return list;
}

// The first and last row and column of a trimmed cell each hold a drawn pixel, unless the cell
// stands for an image with none.
testing::AssertionResult IsTight(const TRaster32& cell, int scale) {
  bool top = false, bottom = false, left = false, right = false, any = false;
  for (int y = 0; y < cell.Height(); ++y)
    for (int x = 0; x < cell.Width(); ++x) {
      // The fourth byte of a pixel is its alpha; zero means that nothing was drawn there.
      if (cell.Pixel(x, y)[3] == 0) continue;
      any = true;
      top |= y == 0;
      bottom |= y == cell.Height() - 1;
      left |= x == 0;
      right |= x == cell.Width() - 1;
    }
  // An image with nothing drawn still gets a cell of one source pixel, which is 2 x 2 at scale 2.
  // A larger empty cell is a failure.
  if (!any && cell.Width() == scale && cell.Height() == scale) return testing::AssertionSuccess();
  if (top && bottom && left && right) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "a " << cell.Width() << " x " << cell.Height() << " cell with a transparent edge";
}

// Checks the sheet and data written for the sprite file at path against its TGA files.
void ExpectSheetGivesBackEveryImage(const std::string& path, const TSheetCase& c,
                                    const std::string& format) {
  // The document is loaded again here to supply the expected counts and key point, so these do not
  // come from the JSON under test.
  TWasFile document;
  document.LoadFromFile(path);
  const TWasHeader& header = document.GetHeader();
  const std::string base = ImageBaseName(path);
  const json data = json::parse(ReadBytes(base + ".json"));
  const TRaster32 sheet = ReadPng(base + ".png");
  const std::string name = fs::path(base).filename().string();
  const json frames = FramesInOrder(data, format, name, header.SpriteCount, header.FrameCount);
  const json& meta = data.at("meta");
  ExpectEveryField(frames, meta);
  EXPECT_EQ(meta.at("image"), name + ".png");
  EXPECT_EQ(meta.at("size").at("w"), sheet.Width());
  EXPECT_EQ(meta.at("size").at("h"), sheet.Height());
  // The loop below takes i as an image number, so it makes sense only when there is one frame for
  // each image.
  ASSERT_EQ(frames.size(), document.GetImages().size());
  const bool aseprite = format == "aseprite";
  const json keys = aseprite ? meta.at("slices")[0].at("keys") : json::array();
  if (aseprite) {
    ASSERT_EQ(keys.size(), frames.size());
  }

  // Which sheet pixels some cell covers; all others must be transparent.
  std::vector<bool> covered(static_cast<std::size_t>(sheet.Width()) * sheet.Height());
  TRaster32 tga;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE("image " + std::to_string(i));
    const json& frame = frames[i];
    const TBox cell = RectOf(frame.at("frame"));
    const TBox placed = RectOf(frame.at("spriteSourceSize"));
    // With 3 frames a sprite, image 4 is frame 1 of sprite 1; these numbers pick the TGA file to
    // compare with.
    const int sprite = static_cast<int>(i) / header.FrameCount;
    const int number = static_cast<int>(i) % header.FrameCount;
    // Both boxes are in enlarged pixels, so the cell is copied to its place one to one.
    ASSERT_EQ(cell.Width, placed.Width);
    ASSERT_EQ(cell.Height, placed.Height);
    // Has to stop the test on failure, since the copies below index the sheet and the covered
    // marks with these values.
    ASSERT_TRUE(cell.X >= 0 && cell.Y >= 0 && cell.X + cell.Width <= sheet.Width() &&
                cell.Y + cell.Height <= sheet.Height());

    // The cell put at spriteSourceSize on a sourceSize canvas gives the TGA pixels, enlarged.
    TRaster32 canvas(frame.at("sourceSize").at("w").get<int>(),
                     frame.at("sourceSize").at("h").get<int>());
    // The crop holds the cell by itself, as the tightness check must see the cell's edges and not
    // those of the canvas.
    TRaster32 crop(static_cast<int>(cell.Width), static_cast<int>(cell.Height));
    for (int y = 0; y < crop.Height(); ++y)
      for (int x = 0; x < crop.Width(); ++x) {
        const int64_t sx = cell.X + x, sy = cell.Y + y;
        // std::vector<bool> packs its elements into bits, so a plain bool reference cannot bind to
        // one; this proxy reads and sets the mark.
        std::vector<bool>::reference mark = covered[sy * sheet.Width() + sx];
        EXPECT_FALSE(mark) << "cells overlap at (" << sx << ", " << sy << ")";
        mark = true;
        std::copy_n(sheet.Pixel(static_cast<int>(sx), static_cast<int>(sy)), 4, crop.Pixel(x, y));
        std::copy_n(crop.Pixel(x, y), 4,
                    canvas.Pixel(static_cast<int>(placed.X + x), static_cast<int>(placed.Y + y)));
      }
    // The TGA files hold unscaled frames, so they are enlarged by the case's scale before the
    // comparison.
    ScaleNearest(ReadTga(TgaImageName(base, sprite, number)), c.Scale, tga);
    EXPECT_TRUE(SamePixels(tga, canvas));
    if (c.Trim)
      EXPECT_TRUE(IsTight(crop, c.Scale));
    else
      EXPECT_EQ(frame.at("trimmed"), false);

    // The pivot, a share of sourceSize, puts the header's key point on the frame.
    const json& size = frame.at("sourceSize");
    // A key at 8 in a frame 16 wide is a pivot of 0.5; at scale 2 the source size is 32, and 0.5 *
    // 32 gives 16, which is 8 * 2.
    EXPECT_DOUBLE_EQ(frame.at("pivot").at("x").get<double>() * size.at("w").get<double>(),
                     header.KeyX * c.Scale);
    EXPECT_DOUBLE_EQ(frame.at("pivot").at("y").get<double>() * size.at("h").get<double>(),
                     header.KeyY * c.Scale);

    // So does the slice key, in pixels within spriteSourceSize.
    if (!aseprite) continue;
    const json& key = keys[i];
    EXPECT_EQ(key.at("frame"), i);
    EXPECT_EQ(RectOf(key.at("bounds")), placed);
    // The slice pivot counts from the trimmed box. If trimming took 6 enlarged pixels off the
    // left, a key at 16 has a pivot of 10, and 6 + 10 gives 16 again.
    EXPECT_EQ(placed.X + key.at("pivot").at("x").get<int64_t>(), header.KeyX * c.Scale);
    EXPECT_EQ(placed.Y + key.at("pivot").at("y").get<int64_t>(), header.KeyY * c.Scale);
  }
  for (int y = 0; y < sheet.Height(); ++y)
    for (int x = 0; x < sheet.Width(); ++x) {
      if (covered[static_cast<std::size_t>(y) * sheet.Width() + x]) continue;
      ASSERT_EQ(sheet.Pixel(x, y)[3], 0) << "stray pixel at (" << x << ", " << y << ")";
    }
}

// 2 sprites x 2 frames, every image filling the 5 x 4 frame with opaque cells: a sheet whose
// only transparent pixels are the gaps between cells.
TWasSource OpaqueSource() {
  // Each image has 20 cells for its 5 x 4 pixels, with a second value of its own from 20 to 23.
  // With padding, no image supplies the transparent colour that the gaps need, so the sheet must
  // add it by itself.
  TWasSource source = FramesSource(4);
  source.Header = MakeWasHeader(2, 2, 5, 4, 2, 3);
  for (int i = 0; i < 4; ++i)
    source.Images[i] = TWasImage{2, 3, 5, 4, std::vector<TWasCell>(20, {32, uint8_t(20 + i)})};
  return source;
}

// One sprite file: a sample written at build time, or a fixture made here.
class TSheetDataTest : public testing::TestWithParam<const char*> {
 protected:
  std::string Sprite() {
    const std::string name = GetParam();
    if (name == "overhang") return WriteSprite(temp_.Path("overhang.was"), OverhangSource());
    if (name == "opaque") return WriteSprite(temp_.Path("opaque.was"), OpaqueSource());
    // Samples are copied into the temporary folder because the tool writes its outputs beside the
    // input, and the samples folder must stay as it was built.
    const std::string path = temp_.Path(name);
    fs::copy_file(fs::path(WASTOOL_SAMPLES_DIR) / name, path);
    return path;
  }
  TTempFolder temp_;
};

TEST_P(TSheetDataTest, CellsPlacedByTheDataGiveBackEveryImage) {
  const std::string path = Sprite();
  // The reference images are written once, before the loop, since none of the sheet options
  // changes them.
  ASSERT_EQ(RunTool({"tga", path}).Status, kExitOk);
  for (const char* format : kFormats)
    for (const TSheetCase& c : kSheetCases) {
      SCOPED_TRACE(std::string(format) + ", " + c.Name);
      // Each round replaces the sheet and data of the round before, so both must be checked before
      // the next run.
      std::vector<std::string> args = {
          "png", "--sheet", "--data", ImageBaseName(path) + ".json", "--data-format", format};
      args.insert(args.end(), c.Options.begin(), c.Options.end());
      args.push_back(path);
      const TRunResult run = RunTool(args);
      ASSERT_EQ(run.Status, kExitOk) << run.Err;
      ExpectSheetGivesBackEveryImage(path, c, format);
    }
}

// The stem serves as the test name because GoogleTest allows only letters, digits and underscores
// there, and "gem_8x8.was" has a dot.
INSTANTIATE_TEST_SUITE_P(Sprites, TSheetDataTest,
                         testing::Values("overhang", "opaque", "gem_8x8.was", "single.was",
                                         "ring_12.was"),
                         [](const auto& info) { return fs::path(info.param).stem().string(); });

class TSheetOptionsTest : public testing::Test {
 protected:
  TTempFolder temp_;
};

TEST_F(TSheetOptionsTest, TrimmingMakesTheSheetSmaller) {
  const std::string path = WriteSprite(temp_.Path("hero.was"), OverhangSource());
  ASSERT_EQ(RunTool({"png", "--sheet", path}).Status, kExitOk);
  // Has to be read before the second run, which writes to the same path.
  const TRaster32 whole = ReadPng(temp_.Path("hero.png"));
  ASSERT_EQ(RunTool({"png", "--sheet", "--trim", path}).Status, kExitOk);
  const TRaster32 trimmed = ReadPng(temp_.Path("hero.png"));
  // Three frames of 16 across and two sprites of 12 down make 48 x 24.
  EXPECT_EQ(whole.Width(), 3 * 16);
  EXPECT_EQ(whole.Height(), 2 * 12);
  EXPECT_LT(int64_t{trimmed.Width()} * trimmed.Height(), int64_t{whole.Width()} * whole.Height());
}

TEST_F(TSheetOptionsTest, TheDataNamesTheSheetFromItsOwnFolder) {
  const std::string path = WriteSprite(temp_.Path("art/hero.was"), SampleSource());
  fs::create_directory(temp_.Path("data"));
  // The input is a folder, and the sheet and the data go to two different ones, so the name in the
  // data has to climb out of "data" and down into "out".
  const TRunResult run = RunTool({"png", "--sheet", "--out", temp_.Path("out"), "--data",
                                  temp_.Path("data/hero.json"), temp_.Path("art")});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  const json data = json::parse(ReadBytes(temp_.Path("data/hero.json")));
  EXPECT_EQ(data.at("meta").at("image"), "../out/hero.png");
  EXPECT_TRUE(fs::exists(temp_.Path("out/hero.png")));
}

TEST_F(TSheetOptionsTest, ANameThatIsNotUtf8IsKeptWithReplacementCharacters) {
  // Some systems refuse file names that are not valid UTF-8, and there the test cannot run.
  SKIP_WITHOUT(AnyNameBytes);
  // The byte 0xFF never occurs in UTF-8. The escape ends at "r", which is not a hexadecimal digit.
  const std::string path = WriteSprite(temp_.Path("h\xffro.was"), FramesSource(1));
  const TRunResult run = RunTool({"png", "--sheet", "--data", temp_.Path("data.json"), path});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  const json data = json::parse(ReadBytes(temp_.Path("data.json")));
  EXPECT_EQ(data.at("meta").at("frameTags")[0].at("name"), "h\uFFFDro_0");
  EXPECT_EQ(data.at("meta").at("image"), "h\uFFFDro.png");
}

// The first line of what --data spelling gives for the sheet of dir/hero.was, run from dir.
std::string RefusedData(const std::string& dir, const std::string& spelling) {
  const fs::path before = fs::current_path();
  // The relative spellings and "hero.was" are resolved against the current folder. That folder
  // belongs to the whole process, so it is put back before the result is built.
  fs::current_path(dir);
  const TRunResult run = RunTool({"png", "--sheet", "--data", spelling, "hero.was"});
  fs::current_path(before);
  // The status and the message are joined so that one comparison covers both, and cutting at the
  // first line break drops the usage hint that follows.
  return std::to_string(run.Status) + " " + run.Err.substr(0, run.Err.find('\n'));
}

TEST_F(TSheetOptionsTest, ADataFileThatWouldReplaceAnotherOutputOrTheInputIsRefusedHoweverSpelt) {
  const std::string dir = temp_.Path("dir");
  WriteSprite(temp_.Path("dir/hero.was"), SampleSource());
  // The first three lead to the sheet by a relative path, an absolute path and a detour through
  // the parent folder; the last leads to the input.
  const std::string kSpellings[] = {"./hero.png", temp_.Path("dir/hero.png"), "../dir/hero.png",
                                    "../dir/./hero.was"};
  for (const std::string& spelling : kSpellings) {
    SCOPED_TRACE(spelling);
    EXPECT_EQ(RefusedData(dir, spelling),
              "2 wastool: --data " + spelling + " would replace the " +
                  (spelling.ends_with(".was") ? "sprite file" : "sheet"));
    // The refusal has to come before any output is written, so not even the sheet may exist.
    EXPECT_FALSE(fs::exists(temp_.Path("dir/hero.png")));
  }
}

TEST_F(TSheetOptionsTest, ADataFileLinkedToTheSheetIsRefused) {
  SKIP_WITHOUT(SymbolicLinks);
  const std::string dir = temp_.Path("dir");
  WriteSprite(temp_.Path("dir/hero.was"), SampleSource());
  // The link points at a sheet that does not exist yet, so the check must resolve a link whose
  // target is still missing.
  fs::create_symlink("hero.png", temp_.Path("dir/link.json"));
  EXPECT_EQ(RefusedData(dir, "link.json"), "2 wastool: --data link.json would replace the sheet");
  EXPECT_FALSE(fs::exists(temp_.Path("dir/hero.png")));
}

// Starts from a good sheet and data file, then changes the sprite, so that a run that fails
// halfway can be seen to have left both as they were.
class TSheetDataFailureTest : public TSheetOptionsTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(RunTool({"png", "--sheet", "--data", data_, hero_}).Status, kExitOk);
    sheet_ = ReadBytes(temp_.Path("hero.png"));
    before_ = ReadBytes(data_);
    // With another sprite in place, a sheet or data file replaced by the failing run would differ
    // from the saved bytes.
    WriteSprite(hero_, FramesSource(2));
  }
  // The earlier sheet and data are as they were, and nothing else was left.
  void ExpectTheEarlierOutputs() const {
    EXPECT_EQ(ReadBytes(temp_.Path("hero.png")), sheet_);
    EXPECT_EQ(ReadBytes(data_), before_);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temp_.Path()))
      names.push_back(entry.path().filename().string());
    // A folder is listed in no fixed order. Sorting makes the comparison exact, so a leftover
    // temporary file shows up as an extra name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"hero.json", "hero.png", "hero.was"}));
  }

  // Initialised before SetUp runs, and after the base class has made the temporary folder it uses.
  const std::string hero_ = WriteSprite(temp_.Path("hero.was"), SampleSource());
  const std::string data_ = temp_.Path("hero.json");
  std::vector<uint8_t> sheet_, before_;
};

TEST_F(TSheetDataFailureTest, DataInAMissingFolderLeavesTheEarlierSheetAndData) {
  // The page is written before the data file is opened, so this fails with a finished sheet that
  // must not take its name.
  EXPECT_EQ(RunTool({"png", "--sheet", "--data", temp_.Path("no/hero.json"), hero_}).Status,
            kExitFailure);
  ExpectTheEarlierOutputs();
}

TEST_F(TSheetDataFailureTest, DataThatFillsTheDiskLeavesTheEarlierSheetAndData) {
  SKIP_WITHOUT(ResourceLimits);
  // The limit is set in a child process so that it does not hold for the other tests. At 600 bytes
  // the sheet still fits and the data does not, which is why the message must name the data file.
  const std::string err = RunInChild(
      [&] {
        return RunTool({"png", "--sheet", "--data", data_, hero_}).Err;
      },
      {.FileSizeLimit = 600});
  EXPECT_NE(err.find(data_ + "\": the file is too large"), std::string::npos) << err;
  ExpectTheEarlierOutputs();
}

// The sheet of a sprite file called name names itself so in its data, with a warning unless
// the name is plain.
void ExpectTheSheetNamed(const TTempFolder& temp, const std::string& name) {
  SCOPED_TRACE(name);
  const std::string path = WriteSprite(temp.Path(name + ".was"), FramesSource(1));
  const TRunResult run = RunTool({"png", "--sheet", "--data", temp.Path("data.json"), path});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  const json data = json::parse(ReadBytes(temp.Path("data.json")));
  EXPECT_EQ(data.at("meta").at("image"), name + ".png");
  // The whole of standard error is compared, so a plain name must print nothing at all, while a
  // warning leaves the exit status at success.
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
  // Windows does not allow a question mark in a file name, so this name has a test of its own that
  // can be skipped.
  SKIP_WITHOUT(AnyNameBytes);
  ExpectTheSheetNamed(temp_, "why?");
}

// The pixels of rect in image.
std::vector<uint8_t> Block(const TRaster32& image, const TBox& rect) {
  std::vector<uint8_t> bytes;
  for (int64_t y = rect.Y; y < rect.Y + rect.Height; ++y) {
    const uint8_t* row = image.Pixel(static_cast<int>(rect.X), static_cast<int>(y));
    // Rows are appended without gaps, four bytes a pixel, so blocks cut from sheets of different
    // widths can be compared directly.
    bytes.insert(bytes.end(), row, row + 4 * rect.Width);
  }
  return bytes;
}

// The names of the files in folder, sorted.
std::vector<std::string> FileNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(TSheetOptionsTest, ASheetOfSeveralPagesHoldsTheCellsOfOneAndRemovesEarlierPages) {
  // 12 sprites x 4 frames of 88 x 94.
  const std::string ring = temp_.Path("ring_12.was");
  fs::copy_file(fs::path(WASTOOL_SAMPLES_DIR) / "ring_12.was", ring);
  const std::string one = temp_.Path("one");
  // A limit of 0 means none, so all the cells land on one sheet of 352 x 1128, which is the
  // reference for the pages below.
  ASSERT_EQ(RunTool({"png", "--sheet", "--max-size", "0", "--data", temp_.Path("one/ring_12.json"),
                     "--out", one, ring})
                .Status,
            kExitOk);
  const TRaster32 whole = ReadPng(temp_.Path("one/ring_12.png"));
  const json wholeData = json::parse(ReadBytes(temp_.Path("one/ring_12.json")));

  const std::string out = temp_.Path("out");
  const std::string data = temp_.Path("out/ring_12.json");
  // 188 pixels hold two cells a row and one sprite a page.
  TRunResult run =
      RunTool({"png", "--sheet", "--max-size", "188", "--data", data, "--out", out, ring});
  // Two cells take 176 of the 188 pixels across, and two rows of 94 take exactly 188 down, so the
  // four frames of one sprite fill a page.
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  EXPECT_EQ(run.Out, ring +
                         ": the sheet wraps sprites onto more rows and takes 12 pages, "
                         "ring_12-0.png to ring_12-11.png (--max-size 188)\n");
  std::vector<std::string> expected;
  for (int k = 0; k < 12; ++k) {
    expected.push_back("ring_12-" + std::to_string(k) + ".json");
    expected.push_back("ring_12-" + std::to_string(k) + ".png");
  }
  // Sorting as text puts "ring_12-10" before "ring_12-2", the same order that FileNames returns.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FileNames(out), expected);
  for (int k = 0; k < 12; ++k) {
    SCOPED_TRACE("page " + std::to_string(k));
    const std::string page = temp_.Path("out/ring_12-" + std::to_string(k));
    const json pageData = json::parse(ReadBytes(page + ".json"));
    const TRaster32 sheet = ReadPng(page + ".png");
    EXPECT_EQ(pageData.at("meta").at("image"), "ring_12-" + std::to_string(k) + ".png");
    EXPECT_EQ(pageData.at("meta").at("size").at("w"), sheet.Width());
    EXPECT_LE(sheet.Width(), 188);
    EXPECT_LE(sheet.Height(), 188);
    const json& tags = pageData.at("meta").at("frameTags");
    ASSERT_EQ(tags.size(), 1u);
    // The tag keeps the sprite's number in the whole document, while its frame numbers start again
    // at 0 on every page.
    EXPECT_EQ(tags[0].at("name"), "ring_12_" + std::to_string(k));
    EXPECT_EQ(tags[0].at("from"), 0);
    EXPECT_EQ(tags[0].at("to"), 3);
    ASSERT_EQ(pageData.at("frames").size(), 4u);
    for (int f = 0; f < 4; ++f) {
      const json& frame = pageData.at("frames")[f];
      // Each page holds one sprite, so frame 1 of page 2 is frame 9 of the whole sheet. Its place
      // on the sheet may differ, but its pixels and its place in the frame may not.
      const json& same = wholeData.at("frames")[4 * k + f];
      EXPECT_EQ(frame.at("spriteSourceSize"), same.at("spriteSourceSize"));
      EXPECT_EQ(Block(sheet, RectOf(frame.at("frame"))), Block(whole, RectOf(same.at("frame"))))
          << "frame " << f;
    }
  }

  // A run of fewer pages removes the pages beyond them, and one page takes the plain names.
  run = RunTool({"png", "--sheet", "--max-size", "400", "--data", data, "--out", out, ring});
  // At 400 pixels a full row of 352 fits, so nothing wraps, and four sprites of 94 take 376 down,
  // which makes 3 pages of 12 sprites.
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  EXPECT_EQ(run.Out, ring +
                         ": the sheet takes 3 pages, ring_12-0.png to ring_12-2.png "
                         "(--max-size 400)\n");
  EXPECT_EQ(FileNames(out),
            (std::vector<std::string>{"ring_12-0.json", "ring_12-0.png", "ring_12-1.json",
                                      "ring_12-1.png", "ring_12-2.json", "ring_12-2.png"}));
  // The default limit of 4096 holds the whole sheet, so there is no note, and the numbered pages
  // are removed from 0 on.
  run = RunTool({"png", "--sheet", "--data", data, "--out", out, ring});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(FileNames(out), (std::vector<std::string>{"ring_12.json", "ring_12.png"}));
}

TEST_F(TSheetOptionsTest, ASpriteThatFitsNoPageFailsTheFileAndWritesNothing) {
  const std::string ring = temp_.Path("ring_12.was");
  fs::copy_file(fs::path(WASTOOL_SAMPLES_DIR) / "ring_12.was", ring);
  const TRunResult run = RunTool({"png", "--sheet", "--max-size", "100", ring});
  EXPECT_EQ(run.Status, kExitFailure);
  // At 100 pixels one cell of 88 fits across, so the four frames stack to 4 * 94 = 376 and are too
  // tall. A sprite is not split between pages, so the file fails.
  EXPECT_EQ(run.Err, ring + ": sprite 0 (88 x 376 pixels) does not fit a page of 100 x 100\n");
  EXPECT_EQ(FileNames(temp_.Path()), (std::vector<std::string>{"ring_12.was"}));
}

TEST_F(TSheetOptionsTest, OptionsThatDoNotFitAreUsageErrors) {
  const std::string hero = WriteSprite(temp_.Path("set/hero.was"), SampleSource());
  const std::string orc = WriteSprite(temp_.Path("set/orc.was"), FramesSource(2));
  const std::vector<uint8_t> heroBytes = ReadBytes(hero);
  const std::string data = temp_.Path("hero.json");
  // The cases cover one data file for two sprites, given singly or as a folder, sheet options
  // without --sheet, values out of range, a data path that hits the sheet or the input, a data
  // format without a data file, and an unknown format.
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
  };
  for (const auto& args : cases) {
    // The last two arguments are enough to tell in a failure message which case it was.
    SCOPED_TRACE(args[args.size() - 2] + " " + args.back());
    const TRunResult run = RunTool(args);
    EXPECT_EQ(run.Status, kExitUsage);
    EXPECT_NE(run.Err.find("Try 'wastool help png'"), std::string::npos) << run.Err;
  }
  // Checked once after all the cases: none of the refused commands may have touched the sprite or
  // left a sheet or data file.
  EXPECT_EQ(ReadBytes(hero), heroBytes);
  EXPECT_FALSE(fs::exists(data));
  EXPECT_FALSE(fs::exists(temp_.Path("set/hero.png")));
  EXPECT_EQ(RunTool({"png", "--sheet", "--data", data, hero, orc}).Err,
            "wastool: --data describes one sheet, but 2 sprite files were given\n"
            "Try 'wastool help png'.\n");
}

}  // namespace
