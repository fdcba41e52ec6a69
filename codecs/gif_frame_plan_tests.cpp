#include "codecs/gif_frame_plan.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kWidth = 4;
constexpr int kHeight = 3;

// A picture from rows of characters: '.' transparent, a letter a colour (its index too).
std::vector<uint32_t> Picture(const char* rows) {
  std::vector<uint32_t> shown;
  for (const char* c = rows; *c; ++c)
    if (*c != ' ') shown.push_back(*c == '.' ? 0 : static_cast<uint32_t>(*c));
  return shown;
}

std::vector<uint8_t> IndicesOf(const std::vector<uint32_t>& shown) {
  std::vector<uint8_t> indices;
  for (uint32_t value : shown)
    indices.push_back(value == 0 ? 0 : static_cast<uint8_t>(value - 'a' + 1));
  return indices;
}

// Draws a planned frame as a viewer does, then applies its disposal.
std::vector<uint32_t> Draw(std::vector<uint32_t>& canvas, const TGifPlannedFrame& frame) {
  const TBox& r = frame.Rect;
  EXPECT_TRUE(r.Width > 0 && r.Height > 0 && r.X + r.Width <= kWidth && r.Y + r.Height <= kHeight);
  EXPECT_EQ(frame.Indices.size(), static_cast<std::size_t>(r.Width) * r.Height);
  EXPECT_EQ(frame.Unchanged.size(), frame.Indices.size());
  for (int y = 0; y < r.Height; ++y)
    for (int x = 0; x < r.Width; ++x) {
      const std::size_t i = y * r.Width + x;
      uint32_t& pixel = canvas[(r.Y + y) * kWidth + r.X + x];
      const uint32_t drawn = frame.Indices[i] ? 'a' + frame.Indices[i] - 1 : pixel;
      // A pixel that may be left as it was must already show what it draws.
      if (frame.Unchanged[i]) {
        EXPECT_EQ(pixel, drawn) << "at " << x << ", " << y;
      }
      pixel = drawn;
    }
  const std::vector<uint32_t> shown = canvas;
  if (frame.RestoreBackground)
    for (int y = r.Y; y < r.Y + r.Height; ++y)
      for (int x = r.X; x < r.X + r.Width; ++x) canvas[y * kWidth + x] = 0;
  return shown;
}

// Plans pictures, draws the plan and returns the frames as written.
std::vector<TGifPlannedFrame> PlanAndCheck(const std::vector<const char*>& pictures) {
  TGifFramePlanner planner(kWidth, kHeight);
  std::vector<TGifPlannedFrame> planned;
  for (const char* rows : pictures) {
    const std::vector<uint32_t> shown = Picture(rows);
    if (auto frame = planner.Add(shown, IndicesOf(shown))) planned.push_back(*frame);
  }
  if (auto frame = planner.Finish()) planned.push_back(*frame);
  EXPECT_EQ(planned.size(), pictures.size());
  std::vector<uint32_t> canvas(kWidth * kHeight);
  for (std::size_t n = 0; n < planned.size(); ++n)
    EXPECT_EQ(Draw(canvas, planned[n]), Picture(pictures[n])) << "frame " << n;
  return planned;
}

TEST(GifFramePlanTest, EveryFrameShowsItsPictureWithTheSmallestChange) {
  const std::vector<TGifPlannedFrame> planned = PlanAndCheck({
      ".... .ab. ....",  // drawn pixels only
      ".... .ab. ....",  // unchanged: 1 x 1
      ".... .ac. ....",  // one pixel changes
      ".... ..c. ....",  // a pixel turns transparent: the frame before is cleared
      "d... .... ...d",  // far corners
      "d... .... ...d",
  });
  EXPECT_EQ(planned[0].Rect, (TBox{1, 1, 2, 1}));
  EXPECT_EQ(planned[1].Rect, (TBox{0, 0, 1, 1}));
  // Changed at (2, 1) only, but cleared after it over (1, 1) too.
  EXPECT_EQ(planned[2].Rect, (TBox{1, 1, 2, 1}));
  EXPECT_EQ(planned[2].Unchanged, (std::vector<bool>{true, false}));
  EXPECT_TRUE(planned[2].RestoreBackground);
  EXPECT_FALSE(planned[0].RestoreBackground);
  EXPECT_FALSE(planned[1].RestoreBackground);
  EXPECT_EQ(planned[5].Rect, (TBox{0, 0, 1, 1}));
}

TEST(GifFramePlanTest, ClearingReachesPixelsOutsideTheFramesOwnChange) {
  // Frame 1 changes only "c", yet "a", drawn by frame 0, turns transparent after it.
  PlanAndCheck({"a... .... ....", "a... ...c ....", ".... ...c ....", "b..b .... b..b"});
}

}  // namespace
