// pack of new sprites from frames as the grid and key say, and every bad input refused with its
// message and nothing written.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "exchange/json.h"
#include "exchange/manifest.h"
#include "exchange/new_sprite.h"
#include "exchange/testing/manifest_faults.h"
#include "platform/output_file.h"
#include "platform/testing/error_message.h"
#include "platform/testing/native_path.h"
#include "platform/testing/posix_files.h"
#include "platform/testing/system_promises.h"
#include "sprite/was.h"
#include "sprite/was_encoder.h"
#include "tools/wastool/testing/wastool_test_support.h"
#include "tools/wastool/tool.h"

using namespace wastool_test;
namespace fs = std::filesystem;

namespace {

// The manifest reader's message for the manifest file at path; none when it reads.
std::string ReaderMessage(const std::string& path) {
  // Asking the reader itself ties the tests to whatever it says: they check that the tool passes
  // the message on, not its wording.
  return MessageOf([&] { ReadManifestFile(path); });
}

class TPackTest : public testing::Test {
 protected:
  TTempFolder temp_;
};

// Packs PNG files with --grid and expects, byte for byte, what SpriteFromFrames and EncodeWas give
// for cuts of the same pictures held in memory. Any change the tool or the PNG files make to
// pixels, order or header shows up as a difference.
TEST_F(TPackTest, GridFramesPackIntoTheSpriteOfTheirCuts) {
  // Sprites times Frames must equal the number of Pictures, as pack refuses any other count: 2x2
  // takes four, 1x2 takes two.
  const struct {
    const char* Name;
    int Sprites;
    int Frames;
    int KeyX;
    int KeyY;
    std::vector<TRaster32> Pictures;
    bool Dither;
  } kCases[] = {
      // Frame 2 is empty.
      {"few colours",
       2,
       2,
       5,
       7,
       {ExportKindFrame(12, 9, 0), ExportKindFrame(12, 9, 1), TRaster32(12, 9),
        ExportKindFrame(12, 9, 3)},
       false},
      {"many colours", 1, 2, 0, 0, {GradientFrame(64), ExportKindFrame(64, 64, 3)}, false},
      {"many colours dithered", 1, 2, 0, 0, {GradientFrame(64), ExportKindFrame(64, 64, 3)}, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Name);
    const std::string out = temp_.Path(std::string(c.Name) + ".was");
    std::vector<std::string> args = {"pack",
                                     "--grid",
                                     std::to_string(c.Sprites) + "x" + std::to_string(c.Frames),
                                     "--key",
                                     std::to_string(c.KeyX) + "," + std::to_string(c.KeyY),
                                     "-o",
                                     out};
    // Cuts and arguments grow in the same loop, so the order of the files on the command line is
    // the order of the frames in the expected sprite.
    std::vector<TFrameCut> cuts;
    for (std::size_t i = 0; i < c.Pictures.size(); ++i) {
      args.push_back(temp_.Path(std::string(c.Name) + std::to_string(i) + ".png"));
      WritePng(args.back(), c.Pictures[i]);
      cuts.push_back(CutFrame(c.Pictures[i]));
    }
    // Put after the file names, so the option must also be understood behind them.
    if (c.Dither) args.push_back("--dither");
    const TRunResult run = RunTool(args);
    ASSERT_EQ(run.Status, kExitOk) << run.Err;

    // The first picture gives the size for the whole sprite, which holds because frames of
    // differing sizes are refused.
    const TWasHeader header = MakeWasHeader(c.Sprites, c.Frames, c.Pictures[0].Width(),
                                            c.Pictures[0].Height(), c.KeyX, c.KeyY);
    TWasFile document;
    document.LoadFromFile(out);
    // Compared before the bytes, so that a wrong grid, size or key is reported as such and not
    // just as a differing file.
    EXPECT_EQ(document.GetHeader(), header);
    EXPECT_EQ(ReadBytes(out), EncodeWas(SpriteFromFrames(cuts, header, c.Dither)));
  }
}

// A sprite unpacked into a folder, with a way to change its manifest.
class TBadInputTest : public TPackTest {
 protected:
  // Leaves the folder as an untouched unpack of hero.was: manifest.json and images named
  // hero0000.png onwards, after the sprite's own name.
  void SetUp() override {
    input_ = WriteSprite(temp_.Path("hero.was"), SampleSource());
    ASSERT_EQ(RunTool({"unpack", "--out", folder_, input_}).Status, kExitOk);
  }

  // Parses the manifest, lets edit change the tree and writes it back. The file must still be JSON
  // when this is called; tests that need text that does not parse write the file themselves.
  void EditManifest(const std::function<void(TJson&)>& edit) {
    const std::vector<uint8_t> text = ReadBytes(folder_ + "/manifest.json");
    TJson json = TJson::parse(text.begin(), text.end());
    edit(json);
    WriteText(folder_ + "/manifest.json", json.dump());
  }

  std::string input_;
  // Built from temp_, which is a member of the base class and so is constructed before this one.
  std::string folder_ = temp_.Path("hero");
};

// Unpacks afresh for each case, breaks one thing, and expects pack to fail with a message that
// starts with the fault. The cases written out here concern the images; those added from
// ManifestFaults concern the manifest's text.
TEST_F(TBadInputTest, EveryFaultNamesTheFileAndFieldAndNothingIsWritten) {
  // The second image, number 1 in the manifest, so a message that names the first whatever is
  // wrong would not pass.
  const std::string png = temp_.Path("hero/hero0001.png");
  const std::string manifest = temp_.Path("hero/manifest.json");
  struct TCase {
    std::string Name;
    std::function<void()> Break;
    std::string Error;  // empty for the manifest reader's own message
  };
  // The lambdas hold png, manifest and the fixture by reference; these outlive the vector, so
  // Break can run later in the loop below.
  std::vector<TCase> cases = {
      {"missing PNG", [&] { fs::remove(png); },
       png + ": missing (the manifest names it for image 1)"},
      {"extra PNG", [&] { fs::copy_file(png, temp_.Path("hero/extra.png")); },
       temp_.Path("hero/extra.png") + ": not named by the manifest; remove it or name it there"},
      {"extra PNG in capitals", [&] { fs::copy_file(png, temp_.Path("hero/FRAME.PNG")); },
       temp_.Path("hero/FRAME.PNG") + ": not named by the manifest; remove it or name it there"},
      {"wrong size", [&] { WritePng(png, TRaster32(3, 2)); },
       png + ": the image is 3 x 2 pixels, not 40 x 30"},
      {"not a PNG", [&] { WriteText(png, "GIF89a"); }, png + ": not a PNG file we can read"},
  };
  // The fault is captured by value, because the loop's reference to it is gone by the time Break
  // runs. An empty Error marks the case for ReaderMessage.
  for (const TManifestFault& fault : ManifestFaults())
    cases.push_back(
        {fault.Name, [&, fault] { WriteText(manifest, fault.Break(ReadText(manifest))); }, ""});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Removes the damage of the case before, extra files included. With no manifest left, unpack
    // also succeeds without --force.
    fs::remove_all(folder_);
    ASSERT_EQ(RunTool({"unpack", "--out", folder_, input_}).Status, kExitOk);
    c.Break();
    // The reader has to be asked after Break, when the manifest on disk is already the broken one.
    const std::string error = c.Error.empty() ? ReaderMessage(manifest) : c.Error;
    // With an empty message the check below would pass on \"wastool: \" alone, whatever followed
    // it.
    ASSERT_FALSE(error.empty()) << "the manifest reads";
    const TRunResult run = RunTool({"pack", "-o", temp_.Path("out/hero.was"), folder_});
    EXPECT_EQ(run.Status, kExitFailure);
    EXPECT_EQ(run.Err.find("wastool: " + error), 0u) << run.Err;
    // The output was to go into a folder that does not exist yet; a refused pack must not even
    // create that folder.
    EXPECT_FALSE(fs::exists(temp_.Path("out")));
  }
}

// Even with --force, unpack reads the manifest it is about to replace. One it cannot read stops
// the run, and the manifest stays as it was.
TEST_F(TBadInputTest, UnpackForceOverABrokenManifestNamesItsFaultAndLeavesTheFolder) {
  const std::string manifest = NativePath(folder_ + "/manifest.json");
  const std::string unpacked = ReadText(manifest);
  for (const TManifestFault& fault : ManifestFaults()) {
    SCOPED_TRACE(fault.Name);
    // Each fault is applied to the text saved before the loop, so faults do not pile up from one
    // round to the next.
    WriteText(manifest, fault.Break(unpacked));
    const TRunResult run = RunTool({"unpack", "--force", "--out", folder_, input_});
    EXPECT_EQ(run.Status, kExitFailure);
    // unpack begins an error with the sprite it was working on, where pack begins it with
    // \"wastool: \".
    EXPECT_EQ(run.Err, input_ + ": " + ReaderMessage(manifest) + "\n");
    // This is the file that marks the manifest as being written. Left behind, it would make later
    // unpacks into the folder fail as if another run were busy there.
    EXPECT_FALSE(fs::exists(folder_ + "/.manifest.json.writing"));
    EXPECT_EQ(ReadText(manifest), fault.Break(unpacked));
  }
}

TEST_F(TBadInputTest, FramesThatDoNotFitTheGridAreRefused) {
  WritePng(temp_.Path("a.png"), TRaster32(4, 4));
  WritePng(temp_.Path("b.png"), TRaster32(4, 5));
  WriteText(temp_.Path("c.png"), "not an image");
  const std::string out = temp_.Path("new.was");
  // The first string of each list is the grid, the others are the frames. The error is the part of
  // the message that must appear; for the file that does not exist that is just its path.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"2x2", temp_.Path("a.png"), temp_.Path("a.png"), temp_.Path("a.png")},
       "--grid 2x2 needs 4 frames, but 3 are given"},
      {{"1x2", temp_.Path("a.png"), temp_.Path("b.png")},
       temp_.Path("b.png") + ": the image is 4 x 5 pixels, not 4 x 4"},
      {{"1x2", temp_.Path("a.png"), temp_.Path("c.png")},
       temp_.Path("c.png") + ": not a PNG file we can read"},
      {{"1x1", temp_.Path("none.png")}, temp_.Path("none.png")},
  };
  for (const auto& [frames, error] : cases) {
    SCOPED_TRACE(error);
    // --grid stands last so that the case's first string becomes its value: 1x2, a.png, b.png
    // turns into --grid 1x2 a.png b.png.
    std::vector<std::string> args = {"pack", "--key", "1,1", "-o", out, "--grid"};
    args.insert(args.end(), frames.begin(), frames.end());
    const TRunResult run = RunTool(args);
    EXPECT_EQ(run.Status, kExitFailure);
    EXPECT_TRUE(run.Err.starts_with("wastool: ")) << run.Err;
    EXPECT_NE(run.Err.find(error), std::string::npos) << run.Err;
    EXPECT_FALSE(fs::exists(out));
  }
}

// Goes through four things in the way of an output: an earlier unpack, a foreign file of an
// image's name, another run's mark and an existing sprite. --force overcomes the first and the
// last here, but not the mark of another run.
TEST_F(TBadInputTest, AnEarlierUnpackOrAnExistingOutputIsReplacedOnlyWithForce) {
  const std::vector<uint8_t> before = ReadBytes(folder_ + "/hero0000.png");
  // Has a single frame and another name than hero, so its images neither overwrite the earlier
  // ones nor hide that those were left.
  const std::string one = WriteSprite(temp_.Path("one.was"), FramesSource(1));
  TRunResult run = RunTool({"unpack", "--out", folder_, one});
  EXPECT_EQ(run.Status, kExitFailure);
  EXPECT_EQ(run.Err,
            one + ": \"" + folder_ +
                "\" holds an unpacked sprite (manifest.json); give --force to replace it\n");
  EXPECT_EQ(ReadBytes(folder_ + "/hero0000.png"), before);

  // The earlier unpack's images go; only the new one's are left.
  ASSERT_EQ(RunTool({"unpack", "--force", "--out", folder_, one}).Status, kExitOk);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_))
    names.push_back(entry.path().filename().string());
  // A directory is listed in no set order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"manifest.json", "one0000.png"}));

  // Files of the names unpack would write are not overwritten either.
  WriteText(temp_.Path("other/one0000.png"), "mine");
  // No manifest is here to tell of an earlier unpack, so the refusal comes from the image's own
  // name being taken.
  run = RunTool({"unpack", "--out", temp_.Path("other"), one});
  EXPECT_EQ(run.Status, kExitFailure);
  EXPECT_EQ(run.Err, one + ": \"" + temp_.Path("other/one0000.png") +
                         "\" exists; give --force to replace it\n");
  EXPECT_EQ(ReadBytes(temp_.Path("other/one0000.png")), std::vector<uint8_t>({'m', 'i', 'n', 'e'}));
  // The refusal must come without a manifest, or the folder would pass for an unpacked sprite in
  // the next run.
  EXPECT_FALSE(fs::exists(temp_.Path("other/manifest.json")));

  // A folder that another unpack is writing into is refused, --force or not.
  WriteText(temp_.Path("busy/.manifest.json.writing"), "");
  // The mark is just a file that exists, empty here. Because a killed run can leave one too, the
  // message says which file to remove.
  run = RunTool({"unpack", "--force", "--out", temp_.Path("busy"), one});
  EXPECT_EQ(run.Status, kExitFailure);
  EXPECT_EQ(run.Err, one + ": \"" + temp_.Path("busy/manifest.json") +
                         "\" is being written by another run (or one that was killed left \"" +
                         temp_.Path("busy/.manifest.json.writing") + "\", to be removed then)\n");
  EXPECT_EQ(fs::directory_iterator(temp_.Path("busy"))->path().filename(),
            ".manifest.json.writing");

  const std::string out = temp_.Path("taken.was");
  WriteText(out, "keep");
  run = RunTool({"pack", "-o", out, folder_});
  EXPECT_EQ(run.Status, kExitFailure);
  EXPECT_EQ(run.Err, "wastool: \"" + out + "\" exists; give --force to replace it\n");
  EXPECT_EQ(ReadBytes(out), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
  EXPECT_EQ(RunTool({"pack", "--force", "-o", out, folder_}).Status, kExitOk);
  // Since the forced unpack above, folder_ holds one.was and no longer hero.was, and packing it
  // gives back the same bytes without --base.
  EXPECT_EQ(ReadBytes(out), ReadBytes(one));
}

// Stray PNG files do not stop unpack, but pack would refuse the folder for them, so unpack says so
// early. The test then runs pack to show that the warning holds, and again with the strays
// removed.
TEST_F(TBadInputTest, UnpackWarnsOfThePngFilesThatPackWouldRefuse) {
  const std::string one = WriteSprite(temp_.Path("one.was"), FramesSource(1));
  const std::string folder = temp_.Path("with");
  WriteText(folder + "/reference.png", "mine");
  WriteText(folder + "/SKETCH.PNG", "mine");
  WriteText(folder + "/notes.txt", "mine");
  const TRunResult run = RunTool({"unpack", "--out", folder, one});
  EXPECT_EQ(run.Status, kExitOk);
  const std::string warning =
      "\" is not named by the manifest; pack refuses the folder while it is there\n";
  // The whole error text is compared, so notes.txt must go unmentioned, and SKETCH.PNG counts as a
  // PNG file despite its capitals.
  EXPECT_EQ(run.Err, "wastool: warning: \"" + temp_.Path("with/reference.png") + warning +
                         "wastool: warning: \"" + temp_.Path("with/SKETCH.PNG") + warning);
  EXPECT_EQ(RunTool({"pack", "-o", temp_.Path("o.was"), folder}).Status, kExitFailure);
  fs::remove(folder + "/reference.png");
  fs::remove(folder + "/SKETCH.PNG");
  // notes.txt is still in the folder: files of other kinds do not hinder pack.
  EXPECT_EQ(RunTool({"pack", "-o", temp_.Path("o.was"), folder}).Status, kExitOk);
}

TEST_F(TBadInputTest, MessagesAreInEnglishNameTheirFileAndCutLongNames) {
  const std::string notSprite = temp_.Path("not.was");
  WriteText(notSprite, "GIF89a and more bytes than a header");
  const std::string empty = temp_.Path("empty");
  fs::create_directory(empty);
  // Longer than the 512 bytes of a path that a message keeps, however short the folder's part is.
  // The cut counts from the start of the path and drops the .png too, leaving an ellipsis in its
  // place.
  const std::string longName(4000, 'n');
  // The cases share folder_ and nothing restores it between them. The one that edits the
  // manifest's images therefore stands before the one that replaces the whole manifest with [1].
  const struct {
    const char* Name;
    std::function<void()> Prepare;
    std::vector<std::string> Args;
    std::string Err;
  } kCases[] = {
      {"a broken base",
       [] {},
       {"pack", "--base", notSprite, "-o", temp_.Path("o.was"), folder_},
       "wastool: " + notSprite + ": 错误的文件标识！ (not a sprite file: its tag is not \"SP\")\n"},
      {"no manifest",
       [] {},
       {"pack", "-o", temp_.Path("o.was"), empty},
       "wastool: cannot open \"" + temp_.Path("empty/manifest.json") +
           "\": no such file or folder\n"},
      {"a long file name",
       [&] { EditManifest([&](TJson& json) { json["images"][0]["file"] = longName + ".png"; }); },
       {"pack", "-o", temp_.Path("o.was"), folder_},
       "wastool: " + NativePath(folder_ + "/" + longName).substr(0, 512) +
           "…: missing (the manifest names "
           "it for image 0)\n"},
      {"a manifest that is no object",
       [&] { WriteText(folder_ + "/manifest.json", "[1]"); },
       {"pack", "-o", temp_.Path("o.was"), folder_},
       "wastool: " + NativePath(folder_ + "/manifest.json") + ": the manifest: needs an object\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Name);
    c.Prepare();
    const TRunResult run = RunTool(c.Args);
    EXPECT_EQ(run.Status, kExitFailure);
    EXPECT_EQ(run.Err, c.Err);
  }
}

// Opening a fifo to read waits until someone opens it to write, and nobody does here, so pack has
// to notice the kind of file or the test would hang.
TEST_F(TBadInputTest, AFrameThatIsNoRegularFileIsNamed) {
  SKIP_WITHOUT(Fifos);
  const std::string fifo = temp_.Path("frame.png");
  MakeFifo(fifo);
  const TRunResult run =
      RunTool({"pack", "--grid", "1x1", "--key", "0,0", "-o", temp_.Path("o.was"), fifo});
  EXPECT_EQ(run.Status, kExitFailure);
  EXPECT_EQ(run.Err, "wastool: cannot read \"" + fifo + "\": it is not a regular file\n");
}

TEST_F(TBadInputTest, AFileOutsideTheFolderIsRefusedByALinkAsByAName) {
  SKIP_WITHOUT(SymbolicLinks);
  fs::rename(folder_ + "/hero0000.png", temp_.Path("outside.png"));
  // A link's relative target counts from the link's own folder, so ../outside.png inside hero is
  // the file just moved out. The image keeps the name the manifest gives it, and the link's target
  // is what pack objects to.
  fs::create_symlink("../outside.png", folder_ + "/hero0000.png");
  const TRunResult run = RunTool({"pack", "-o", temp_.Path("o.was"), folder_});
  EXPECT_EQ(run.Status, kExitFailure);
  EXPECT_EQ(run.Err, "wastool: " + folder_ + "/hero0000.png: a link to \"" +
                         temp_.Path("outside.png") +
                         "\", outside the folder; pack reads only the folder's own files\n");
}

// A key given twice is an error and an unknown key a warning. In both cases the tool's text must
// be the reader's own, behind its usual prefix.
TEST_F(TBadInputTest, OneRuleForEveryKey) {
  const std::string manifest = temp_.Path("hero/manifest.json");
  const std::string text = ReadText(manifest);
  const std::string out = temp_.Path("o.was");
  TRunResult run;

  for (const TTwiceKey& twice : TwiceKeys()) {
    SCOPED_TRACE(twice.Field);
    WriteText(manifest, Replaced(text, twice.From, twice.To));
    run = RunTool({"pack", "-o", out, folder_});
    EXPECT_EQ(run.Status, kExitFailure);
    EXPECT_EQ(run.Err, "wastool: " + ReaderMessage(manifest) + "\n");
  }
  // One check after the loop is enough: a file written in any of the rounds would still be there.
  EXPECT_FALSE(fs::exists(out));

  // Unknown keys are named, each in a warning of its own, and left out.
  WriteText(manifest, WithUnknownKeys(text));
  std::vector<std::string> warnings;
  // Reads the same file directly to collect the texts expected below. It does not throw, as
  // unknown keys do not make a manifest unreadable.
  ReadManifestFile(manifest, &warnings);
  ASSERT_EQ(warnings.size(), 2u);
  run = RunTool({"pack", "--base", input_, "-o", out, folder_});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  // Compared whole, so both warnings must come once, in the reader's order, with nothing else
  // said.
  EXPECT_EQ(run.Err,
            "wastool: warning: " + warnings[0] + "\nwastool: warning: " + warnings[1] + "\n");
}

}  // namespace
