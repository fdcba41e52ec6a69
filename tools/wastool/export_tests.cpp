/*
 * Runs the tga and png commands on sprite files built in a temporary folder and compares what they
 * write with a reference. The first test holds the tga command to the bytes that
 * TWasFile::ExportTga writes, and the pixel tests after it use those TGA files as the expected
 * picture for PNG, scaled and sheet output. The remaining tests cover where outputs are placed,
 * how a bad file or a clash of output names is reported, and a frame without pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "sprite/was.h"
#include "tools/wastool/testing/wastool_test_support.h"
#include "tools/wastool/tool.h"

using namespace wastool_test;
namespace fs = std::filesystem;

namespace {

// Name endings in image order: one digit for the sprite, three for the frame. With three frames to
// a sprite, image 4 is sprite 4 / 3 = 1 and frame 4 % 3 = 1, so "1001". The sheet test indexes
// this array by image number, so the order matters.
const char* const kImageNames[] = {"0000", "0001", "0002", "1000", "1001", "1002"};

// Each test gets a temporary folder of its own, so exact file counts and checks that a file is
// absent see only what that test wrote.
class TExportTest : public testing::Test {
 protected:
  TTempFolder temp_;
};

// The same sprite is written into two folders under one base name, so both exports give the same
// file names without one replacing the other.
TEST_F(TExportTest, TgaFilesAreTheViewersExportByteForByte) {
  const std::string tool = WriteSprite(temp_.Path("tool/hero.was"), SampleSource());
  const std::string viewer = WriteSprite(temp_.Path("viewer/hero.was"), SampleSource());
  ASSERT_EQ(RunTool({"tga", tool}).Status, kExitOk);
  TWasFile document;
  document.LoadFromFile(viewer);
  document.ExportTga();
  for (const char* digits : kImageNames) {
    SCOPED_TRACE(digits);
    const std::string name = std::string("hero") + digits + ".tga";
    const std::vector<uint8_t> expected = ReadBytes(temp_.Path("viewer/" + name));
    // An 18-byte TGA header and 4 bytes for each of the 16 x 12 pixels, 786 bytes. Asserting the
    // size of the expected file first keeps two missing or empty files from comparing as equal.
    ASSERT_EQ(expected.size(), 18u + 4 * 16 * 12);
    EXPECT_EQ(ReadBytes(temp_.Path("tool/" + name)), expected);
  }
  // The six images and the sprite file itself: the tool leaves nothing else behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(temp_.Path("tool")), fs::directory_iterator()), 7);
}

// Both commands write beside the sprite, and only the extension tells their files apart, so each
// pair can be read by one base name.
TEST_F(TExportTest, PngFilesHoldTheTgaPixels) {
  const std::string path = WriteSprite(temp_.Path("hero.was"), SampleSource());
  ASSERT_EQ(RunTool({"tga", path}).Status, kExitOk);
  const TRunResult run = RunTool({"png", path});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  for (const char* digits : kImageNames) {
    SCOPED_TRACE(digits);
    const std::string base = temp_.Path(std::string("hero") + digits);
    EXPECT_TRUE(SamePixels(ReadTga(base + ".tga"), ReadPng(base + ".png")));
  }
}

// The expected picture is enlarged here from the unscaled TGA, so the test does not lean on the
// tool's own scaling.
TEST_F(TExportTest, ScaleRepeatsEveryPixelIntoASquare) {
  const std::string path = WriteSprite(temp_.Path("hero.was"), SampleSource());
  ASSERT_EQ(RunTool({"tga", path}).Status, kExitOk);
  ASSERT_EQ(RunTool({"png", "--scale", "3", path}).Status, kExitOk);
  // The last image, whose own 40 x 30 pixels are larger than the common frame. The export still
  // has the size of the frame, 16 x 12, so the scaled picture is 48 x 36.
  const TRaster32 tga = ReadTga(temp_.Path("hero1002.tga"));
  TRaster32 expected(tga.Width() * 3, tga.Height() * 3);
  // Integer division maps each 3 x 3 block to one source pixel: x from 45 to 47 reads column 15, y
  // from 33 to 35 reads row 11.
  for (int y = 0; y < expected.Height(); ++y)
    for (int x = 0; x < expected.Width(); ++x)
      std::copy_n(tga.Pixel(x / 3, y / 3), 4, expected.Pixel(x, y));
  EXPECT_TRUE(SamePixels(expected, ReadPng(temp_.Path("hero1002.png"))));
}

// One file named after the sprite alone replaces the numbered ones. It is cut back into cells, and
// each is compared with the TGA of its image.
TEST_F(TExportTest, SheetHasSpritesAsRowsAndFramesAsColumns) {
  const std::string path = WriteSprite(temp_.Path("hero.was"), SampleSource());
  ASSERT_EQ(RunTool({"tga", path}).Status, kExitOk);
  ASSERT_EQ(RunTool({"png", "--sheet", path}).Status, kExitOk);
  EXPECT_FALSE(fs::exists(temp_.Path("hero0000.png")));
  const TRaster32 sheet = ReadPng(temp_.Path("hero.png"));
  // Few colours: the sheet is written with a palette, as single images are.
  EXPECT_EQ(ReadBytes(temp_.Path("hero.png")).at(25), 3);
  ASSERT_EQ(sheet.Width(), 3 * 16);
  ASSERT_EQ(sheet.Height(), 2 * 12);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(kImageNames[i]);
    TRaster32 cell(16, 12);
    // The cell of image i starts at column i % 3 and row i / 3. Image 4 starts at pixel (16, 12);
    // each step copies one row of 16 pixels, 64 bytes.
    for (int y = 0; y < 12; ++y)
      std::copy_n(sheet.Pixel(16 * (i % 3), 12 * (i / 3) + y), 4 * 16, cell.ScanLine(y));
    EXPECT_TRUE(
        SamePixels(ReadTga(temp_.Path(std::string("hero") + kImageNames[i] + ".tga")), cell));
  }
}

TEST_F(TExportTest, OutFolderKeepsTheLayoutBelowTheFolderArgument) {
  WriteSprite(temp_.Path("set/a/hero.was"), FramesSource(1));
  WriteSprite(temp_.Path("set/b/hero.was"), FramesSource(2));
  const std::string single = WriteSprite(temp_.Path("elsewhere/orc.tcp"), FramesSource(1));
  const TRunResult run = RunTool({"png", "--out", temp_.Path("out"), temp_.Path("set"), single});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  for (const char* name :
       {"out/a/hero0000.png", "out/b/hero0000.png", "out/b/hero0001.png", "out/orc0000.png"})
    EXPECT_TRUE(fs::exists(temp_.Path(name))) << name;
  // With --out nothing is written beside the source.
  EXPECT_FALSE(fs::exists(temp_.Path("set/a/hero0000.png")));
}

// b.was ends right after its tag, while d.was has all 16 header bytes but gives 10 as the header
// size. The loader's Chinese message is the same for both; only the English gloss tells the causes
// apart.
TEST_F(TExportTest, ABadFileFailsAloneAndTheOthersAreExported) {
  WriteSprite(temp_.Path("set/a.was"), FramesSource(1));
  WriteText(temp_.Path("set/b.was"), "SP");
  WriteSprite(temp_.Path("set/c.was"), FramesSource(1));
  // A whole header with a header size below 12.
  WriteText(temp_.Path("set/d.was"), std::string("SP\x0a\0\1\0\1\0", 8) + std::string(8, '\0'));
  // Both commands run on the same folder. The files written by the first are no sprite files by
  // name, so the second finds the same four inputs.
  for (const char* command : {"tga", "png"}) {
    SCOPED_TRACE(command);
    const TRunResult run = RunTool({command, temp_.Path("set")});
    EXPECT_EQ(run.Status, kExitFailure);
    // The whole error text is compared, so the two failures must come in path order and the good
    // files must add nothing to it.
    EXPECT_EQ(run.Err, temp_.Path("set/b.was") +
                           ": 错误的文件版本，请与作者联系！ (the file is cut short: it ends "
                           "inside the header)\n" +
                           temp_.Path("set/d.was") +
                           ": 错误的文件版本，请与作者联系！ (a header size this program does "
                           "not know)\n");
    const std::string extension = std::string(".") + command;
    EXPECT_TRUE(fs::exists(temp_.Path("set/a0000" + extension)));
    EXPECT_TRUE(fs::exists(temp_.Path("set/c0000" + extension)));
  }
}

// Output names drop the sprite's extension, so hero.was and hero.wap would both write
// hero0000.tga. The first input in order keeps the names and later ones are refused.
TEST_F(TExportTest, FilesWhoseOutputsWouldClashAreRefusedBeforeAnyIsWritten) {
  const std::string was = WriteSprite(temp_.Path("set/hero.was"), SampleSource());
  const std::string wap = WriteSprite(temp_.Path("set/hero.wap"), FramesSource(2));
  // Another spelling of the path to hero.wap: a file given twice counts as a clash with itself
  // even when the two paths differ as text.
  const std::string again = temp_.Path("set/../set/hero.wap");
  const TRunResult tga = RunTool({"tga", temp_.Path("set"), again});
  EXPECT_EQ(tga.Status, kExitFailure);
  // A folder's files are taken sorted by path and "hero.wap" sorts before "hero.was", so the .wap
  // file holds the names although it was written second.
  EXPECT_EQ(tga.Err, was + ": its output files would overwrite those of " + wap + "\n" + again +
                         ": its output files would overwrite those of " + wap + "\n");
  // Only hero.wap (6 x 4 frames) was exported.
  EXPECT_EQ(ReadTga(temp_.Path("set/hero0000.tga")).Width(), 6);
  // hero.wap has two frames and the refused hero.was has three, so a third file could only have
  // come from the refused one.
  EXPECT_FALSE(fs::exists(temp_.Path("set/hero0002.tga")));

  // Files given directly land in the out folder under their own names.
  const std::string other = WriteSprite(temp_.Path("other/hero.was"), FramesSource(1));
  // These two files lie in different folders and would not clash beside their sources; --out
  // brings both to out/hero0000.png.
  const TRunResult png = RunTool({"png", "--out", temp_.Path("out"), wap, other});
  EXPECT_EQ(png.Status, kExitFailure);
  EXPECT_EQ(png.Err, other + ": its output files would overwrite those of " + wap + "\n");
}

// A frame 0 pixels wide and 4 high. A TGA file can consist of its 18-byte header alone, but PNG
// does not allow a width or height of zero, so the png command has to report a failure.
TEST_F(TExportTest, AnEmptyCommonFrameGivesBareTgaHeadersButNoPng) {
  TWasSource source = FramesSource(1);
  source.Header = MakeWasHeader(1, 1, 0, 4, 0, 0);
  const std::string path = WriteSprite(temp_.Path("flat.was"), source);
  EXPECT_EQ(RunTool({"tga", path}).Status, kExitOk);
  EXPECT_EQ(ReadBytes(temp_.Path("flat0000.tga")).size(), 18u);
  const TRunResult run = RunTool({"png", path});
  EXPECT_EQ(run.Status, kExitFailure);
  EXPECT_EQ(run.Err, path + ": the common frame has no pixels (0 x 4)\n");
}

}  // namespace
