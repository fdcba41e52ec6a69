// Frames of one size both ways: unpack --grid and the pack --grid command it prints give back a
// sprite that draws the same, and pack --grid warns of frames in a wildcard's order of unpadded
// numbers and refuses a key point off the frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "platform/files.h"
#include "platform/testing/native_path.h"
#include "sprite/was.h"
#include "sprite/was_encoder.h"
#include "tools/wastool/testing/wastool_test_support.h"
#include "tools/wastool/tool.h"

using namespace wastool_test;
namespace fs = std::filesystem;

namespace {

// Splits at white space only and knows nothing of shell quoting, so it suits only the part of a
// printed command whose words hold no spaces or quotes.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The TGA files that wastool tga writes of the sprite file at path, in a folder of their own.
std::vector<std::vector<uint8_t>> TgaExport(const TTempFolder& temp, const std::string& folder,
                                            const std::vector<uint8_t>& sprite) {
  // The file has the same name whatever sprite is exported, so two exports give equally named TGA
  // files and their contents can be compared as lists.
  const std::string input = temp.Path(folder + "/sprite.was");
  fs::create_directories(temp.Path(folder));
  WriteWholeFile(input, sprite);
  const TRunResult run = RunTool({"tga", input});
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value.
  EXPECT_EQ(run.Status, kExitOk) << run.Err;
  std::vector<std::vector<uint8_t>> files;
  for (const std::string& file : ListFiles(temp.Path(folder), "*.tga"))
    files.push_back(ReadBytes(temp.Path(folder + "/" + file)));
  return files;
}

// Gives each test a temporary folder of its own for sprites, frame files and packed results.
class TGridTest : public testing::Test {
 protected:
  TTempFolder temp_;
};

// A round trip for each case: unpack the sprite, check the printed command and the warning, run
// that command on the frame files, then compare the TGA exports of the original and the repacked
// sprite. The sprite files themselves are not compared, since only what they draw has to survive.
TEST_F(TGridTest, UnpackGridThenThePrintedPackDrawsTheSame) {
  const auto sample = [](const char* name) {
    return ReadBytes(std::string(WASTOOL_SAMPLES_DIR) + "/" + name + ".was");
  };
  // The file names pin the padding: two digits for the sprite and three for the frame even when
  // the counts are small, so frame 11 of walk is "011".
  const struct {
    const char* Name;
    std::vector<uint8_t> Bytes;
    // The names of the first and the last frame file, and the images beyond the frame.
    const char* First;
    const char* Last;
    // For hero the count is 2. Its frame is 16 x 12 with the key point (8, 10). The 3 x 3 image
    // with key point (0, 0) starts at y = 10 and ends at 13, below the frame; the 40 x 30 image
    // with key point (20, 15) starts at x = 8 - 20 = -12.
    int Beyond;
  } kCases[] = {
      {"gem_8x8", sample("gem_8x8"), "gem_8x8_00_000.png", "gem_8x8_07_007.png", 0},
      {"ring_12", sample("ring_12"), "ring_12_00_000.png", "ring_12_11_003.png", 0},
      {"single", sample("single"), "single_00_000.png", "single_00_000.png", 0},
      {"hero", EncodeWas(SampleSource()), "hero_00_000.png", "hero_01_002.png", 2},
      {"walk", EncodeWas(FramesSource(12)), "walk_00_000.png", "walk_00_011.png", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Name);
    const std::string input = temp_.Write(std::string(c.Name) + ".was", c.Bytes);
    const std::string folder = temp_.Path(std::string(c.Name) + "-frames");
    TRunResult run = RunTool({"unpack", "--grid", "--out", folder, input});
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    // The expected command is built from the header as the loader reads it, so the sample files
    // need no numbers written out here.
    TWasFile original;
    original.LoadFromFile(input);
    const TWasHeader& header = original.GetHeader();
    const std::string expected = "wastool pack --grid " + std::to_string(header.SpriteCount) + "x" +
                                 std::to_string(header.FrameCount) + " --key " +
                                 std::to_string(header.KeyX) + "," + std::to_string(header.KeyY) +
                                 " -o " + c.Name + "_grid.was ";
    // Asserted, because the arguments for packing are cut from run.Out at the length of this text.
    ASSERT_TRUE(run.Out.starts_with(expected)) << run.Out;
    EXPECT_TRUE(run.Out.ends_with(std::string(c.Name) + "_*.png\n")) << run.Out;
    // The only line break is the last character, so standard output holds the command alone and
    // can be copied or piped as it is.
    EXPECT_EQ(run.Out.find('\n'), run.Out.size() - 1) << run.Out;
    // Standard error is compared whole in both branches: a sprite that fits its frame must give no
    // warning at all.
    if (c.Beyond == 0)
      EXPECT_EQ(run.Err, "");
    else
      EXPECT_EQ(run.Err, "wastool: warning: " + input + ": " + std::to_string(c.Beyond) +
                             " images reach beyond the common frame of " +
                             std::to_string(header.Width) + " x " + std::to_string(header.Height) +
                             " pixels, and their frame files hold only what lies on it (unpack "
                             "without --grid keeps every pixel)\n");

    // The frames as a wildcard gives them: in order of their names, sprite by sprite.
    std::vector<std::string> files = ListFiles(folder, "*.png");
    // One frame file for each image. The assertion also guards front() and back() below, which
    // need a list that is not empty.
    ASSERT_EQ(files.size(), original.GetImages().size());
    // RunTool starts no shell to expand the wildcard, so the sorted list stands in for it. The
    // zero-padded names make text order the same as image order.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files.front(), c.First);
    EXPECT_EQ(files.back(), c.Last);
    // Only the checked start of the command is split; the folder and wildcard after it are
    // replaced by the file list. The first word, the program's name, goes because RunTool takes
    // the arguments alone.
    std::vector<std::string> args = Words(run.Out.substr(0, expected.size()));
    args.erase(args.begin());
    const std::string packed = temp_.Path(std::string(c.Name) + "_grid.was");
    // The last word is the value of -o, a bare file name. It is replaced by a path in the
    // temporary folder, so nothing is written to the current one.
    args.back() = packed;
    for (const std::string& file : files) {
      args.push_back(folder + "/" + file);
      // args.back() is the frame path just added. Each frame file has the size of the common
      // frame, whatever the size of the image drawn on it.
      const TRaster32 frame = ReadPng(args.back());
      EXPECT_EQ(frame.Width(), header.Width);
      EXPECT_EQ(frame.Height(), header.Height);
    }
    run = RunTool(args);
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    // No warning either: zero-padded names in sorted order do not set off the check for a
    // wildcard's order.
    EXPECT_EQ(run.Err, "");
    // The original bytes are exported again under the fixed name used for the packed sprite, so
    // the sprite's own name plays no part in the comparison.
    const auto before = TgaExport(temp_, std::string(c.Name) + "-before", c.Bytes);
    EXPECT_EQ(before.size(), files.size());
    EXPECT_TRUE(before == TgaExport(temp_, std::string(c.Name) + "-after", ReadBytes(packed)));
  }
}

// A refused run must change nothing. Frame 1 is overwritten with a marker text, which must outlast
// the run without --force and be gone after the run with it.
TEST_F(TGridTest, UnpackGridReplacesFramesOnlyWithForce) {
  const std::string input = WriteSprite(temp_.Path("hero.was"), SampleSource());
  const std::string folder = temp_.Path("frames");
  ASSERT_EQ(RunTool({"unpack", "--grid", "--out", folder, input}).Status, kExitOk);
  WriteText(folder + "/hero_00_001.png", "mine");
  TRunResult run = RunTool({"unpack", "--grid", "--out", folder, input});
  EXPECT_EQ(run.Status, kExitFailure);
  // The first that exists is named, before any is written.
  EXPECT_EQ(run.Err, input + ": \"" + NativePath(folder + "/hero_00_000.png") +
                         "\" exists; give --force to replace it\n");
  // The marker is in the second file while the error names the first, so its survival shows that
  // the run did not go on past the refusal.
  EXPECT_EQ(ReadText(folder + "/hero_00_001.png"), "mine");
  run = RunTool({"unpack", "--grid", "--force", "--out", folder, input});
  EXPECT_EQ(run.Status, kExitOk) << run.Err;
  EXPECT_NE(ReadText(folder + "/hero_00_001.png"), "mine");
}

// The warning does not stop the packing: in each case the command succeeds and the sprite file is
// written.
TEST_F(TGridTest, FramesInAWildcardsOrderOfUnpaddedNumbersAreWarnedOf) {
  // The pair is the first two neighbours whose numbers go down. In the first case 1, 10, 11, 12
  // rise and 12 to 2 falls, so walk_12 and walk_2 are named. The padded names have number runs of
  // equal length, and the last case differs in its letters, so neither is compared by number.
  const struct {
    const char* Name;
    std::vector<std::string> Files;
    // The pair named, none for no warning.
    std::pair<std::string, std::string> Pair;
  } kCases[] = {
      {"shell order",
       {"walk_1", "walk_10", "walk_11", "walk_12", "walk_2", "walk_3"},
       {"walk_12", "walk_2"}},
      {"numbers' order", {"walk_1", "walk_2", "walk_3", "walk_10", "walk_11", "walk_12"}, {}},
      {"zero-padded", {"walk_01", "walk_02", "walk_03", "walk_10", "walk_11", "walk_12"}, {}},
      {"sprite and frame",
       {"d0_f1", "d0_f10", "d0_f2", "d1_f1", "d1_f10", "d1_f2"},
       {"d0_f10", "d0_f2"}},
      {"names of their own", {"a1", "b10", "c2", "d3", "e4", "f5"}, {}},
  };
  for (std::size_t i = 0; i < 12; ++i)
    WritePng(temp_.Path("frame" + std::to_string(i) + ".png"), ExportKindFrame(12, 9, int(i % 4)));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> args = {"pack", "--grid", "2x3", "--key", "5,7", "-o", "", "--force"};
    // Element 6 is the value after -o. The frame files are added behind --force, in the order of
    // the case, because that order is what the command judges.
    args[6] = temp_.Path(std::string(c.Name) + ".was");
    for (std::size_t i = 0; i < c.Files.size(); ++i) {
      args.push_back(temp_.Path(c.Files[i] + ".png"));
      // MinGW's copy_file refuses to overwrite a file that exists.
      fs::remove(args.back());
      fs::copy_file(temp_.Path("frame" + std::to_string(i) + ".png"), args.back());
    }
    const TRunResult run = RunTool(args);
    EXPECT_EQ(run.Status, kExitOk) << run.Err;
    EXPECT_TRUE(fs::exists(args[6]));
    // An empty first name marks a case without a warning, where standard error must stay empty.
    if (c.Pair.first.empty())
      EXPECT_EQ(run.Err, "");
    else
      EXPECT_EQ(run.Err, "wastool: warning: frames are taken in the order given, and \"" +
                             temp_.Path(c.Pair.first + ".png") + "\" comes before \"" +
                             temp_.Path(c.Pair.second + ".png") +
                             "\": a wildcard sorts numbers without leading zeros as text; give "
                             "the files in their numbers' order, or name them with zero-padded "
                             "numbers\n");
  }
}

// The key point must be a pixel of the frame: for 96 x 64 pixels, x from 0 to 95 and y from 0 to
// 63. The refused keys are off in x only, in y only and in both.
TEST_F(TGridTest, AKeyPointOffTheFramesIsRefused) {
  const std::string frame = temp_.Path("frame.png");
  WritePng(frame, ExportKindFrame(96, 64, 1));
  for (const char* key : {"96,10", "10,64", "500,90"}) {
    SCOPED_TRACE(key);
    const std::string out = temp_.Path("new.was");
    const TRunResult run = RunTool({"pack", "--grid", "1x1", "--key", key, "-o", out, frame});
    // The key is reported as a wrong argument, with the usage status, and not as a failure of the
    // file.
    EXPECT_EQ(run.Status, kExitUsage);
    EXPECT_TRUE(run.Err.starts_with("wastool: --key " + std::string(key) +
                                    " lies outside the frames of 96 x 64 pixels\n"))
        << run.Err;
    // The refusal comes before the output file is made.
    EXPECT_FALSE(fs::exists(out));
  }
  // The last column and row still count as inside, which fixes the limit at exactly one below the
  // width and the height.
  const TRunResult run =
      RunTool({"pack", "--grid", "1x1", "--key", "95,63", "-o", temp_.Path("edge.was"), frame});
  EXPECT_EQ(run.Status, kExitOk) << run.Err;
}

}  // namespace
