/*
 * Holds the stage command to the viewer's own rendering: the expected picture comes from driving a
 * TMyGlobal directly, and the actual one is read back from the file the tool wrote. PNG output is
 * compared over several frames and both backgrounds, PPM output byte by byte. A sprite file with a
 * bad row must give the same error from stage as from the other commands tried.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tools/wastool/testing/wastool_test_support.h"
#include "tools/wastool/tool.h"
#include "viewer/global.h"

using namespace wastool_test;

namespace {

// The viewer's stage after opening path, stepping frames and choosing the scheme, as 32-bit.
TRaster32 ViewerStage(const std::string& path, int steps, bool dark) {
  TMyGlobal viewer;
  viewer.OpenFile(path);
  for (int i = 0; i < steps; ++i) viewer.NextFrame();
  if (dark) viewer.ToggleDarkBackground();
  const TRaster24& stage = viewer.GetStage();
  TRaster32 expected(stage.Width(), stage.Height());
  for (int y = 0; y < stage.Height(); ++y)
    for (int x = 0; x < stage.Width(); ++x) {
      // The stage has 3 bytes a pixel and the result 4, so pixels are copied singly and made
      // opaque.
      std::memcpy(expected.Pixel(x, y), stage.Pixel(x, y), 3);
      expected.Pixel(x, y)[3] = 255;
    }
  return expected;
}

struct TStageCase {
  const char* Frame;
  int Steps;  // the frame modulo the file's 3 frames
  bool Dark;
};

// GoogleTest finds this by argument lookup and prints a failing case as its options instead of raw
// bytes.
void PrintTo(const TStageCase& c, std::ostream* os) {
  *os << "--frame " << c.Frame << (c.Dark ? " --dark" : "");
}

class TStageTest : public testing::TestWithParam<TStageCase> {
 protected:
  TTempFolder temp_;
};

TEST_P(TStageTest, PngIsTheViewersComposition) {
  const TStageCase& c = GetParam();
  const std::string path = WriteSprite(temp_.Path("hero.was"), SampleSource());
  const std::string out = temp_.Path("stage.png");
  std::vector<std::string> args = {"stage", "--frame", c.Frame, "-o", out, path};
  // Inserted after the command name, which has to stay first.
  if (c.Dark) args.insert(args.begin() + 1, "--dark");
  const TRunResult run = RunTool(args);
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  EXPECT_TRUE(SamePixels(ViewerStage(path, c.Steps, c.Dark), ReadPng(out)));
}

// Frames past the end wrap: 4 % 3 = 1. 3000000000002 % 3 = 2, while cut to 32 bits it would be
// 2112827394, which gives 0, so a narrowed frame number fails here.
INSTANTIATE_TEST_SUITE_P(Frames, TStageTest,
                         testing::Values(TStageCase{"0", 0, false}, TStageCase{"2", 2, true},
                                         TStageCase{"4", 1, false},
                                         TStageCase{"3000000000002", 2, false}),
                         [](const testing::TestParamInfo<TStageCase>& info) {
                           // Test names must be unique and allow no spaces or dashes, hence digits
                           // and a word.
                           return std::string("frame") + info.param.Frame +
                                  (info.param.Dark ? "Dark" : "Light");
                         });

TEST(TStageFaultTest, AnImageThatDoesNotLoadIsNamedAsEveryCommandNamesIt) {
  TTempFolder temp;
  const std::string path = WriteSpriteWithBadRow(temp.Path("hero.was"));
  const std::vector<std::string> commands[] = {
      {"stage", "-o", temp.Path("stage.png")}, {"tga"}, {"png"}, {"info"}};
  for (std::vector<std::string> args : commands) {
    SCOPED_TRACE(args.front());
    args.push_back(path);
    const TRunResult run = RunTool(args);
    EXPECT_EQ(run.Status, kExitFailure);
    EXPECT_EQ(run.Err,
              path + ": image 4 (sprite 1, frame 1): 第0行遇到错误数据啦！ (bad data in row 0)\n");
  }
  EXPECT_FALSE(std::filesystem::exists(temp.Path("stage.png")));
}

TEST(TStagePpmTest, PpmHoldsTheStageAsRgbRows) {
  TTempFolder temp;
  const std::string path = WriteSprite(temp.Path("hero.was"), SampleSource());
  const std::string out = temp.Path("stage.ppm");
  ASSERT_EQ(RunTool({"stage", "--frame", "1", "-o", out, path}).Status, kExitOk);
  const std::vector<uint8_t> bytes = ReadBytes(out);
  const std::string head = "P6\n640 480\n255\n";
  // 15 header bytes and 921600 of pixels; the loop below indexes by this size, so a mismatch must
  // stop the test.
  ASSERT_EQ(bytes.size(), head.size() + 640 * 480 * 3);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + head.size()), head);
  const TRaster32 expected = ViewerStage(path, 1, false);
  TRaster32 actual(640, 480);
  for (int i = 0; i < 640 * 480; ++i) {
    const uint8_t* rgb = &bytes[head.size() + 3 * i];
    // PPM stores red first, the raster blue first, so the outer bytes swap.
    const uint8_t pixel[] = {rgb[2], rgb[1], rgb[0], 255};
    std::memcpy(actual.Pixel(i % 640, i / 640), pixel, 4);
  }
  EXPECT_TRUE(SamePixels(expected, actual));
}

}  // namespace
