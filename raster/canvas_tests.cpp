/*
 * Checks the raster's memory layout and the canvas's fills, copies and lines on small rasters that
 * start out black. Painted() gathers the coordinates of all pixels that are not black, so
 * comparing it with an expected set finds missing and stray pixels alike. It cannot see black
 * paint, which is why the tests draw in red or blue. At() turns the stored blue, green, red bytes
 * back into a TColor.
 */
#include "raster/canvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>

namespace {

constexpr TColor kRed{255, 0, 0};
constexpr TColor kBlue{0, 0, 255};

TColor At(const TRaster24& r, int x, int y) {
  const uint8_t* p = r.Pixel(x, y);
  return TColor{p[2], p[1], p[0]};
}

// The set of pixels that differ from black.
std::set<std::pair<int, int>> Painted(const TRaster24& r) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x)
      if (!(At(r, x, y) == TColor{})) out.insert({x, y});
  return out;
}

TEST(Raster, RowsArePaddedAndZeroed) {
  TRaster24 r(5, 3);
  EXPECT_EQ(r.Width(), 5);
  EXPECT_EQ(r.Height(), 3);
  EXPECT_EQ(r.Stride(), 16u);  // 15 bytes rounded up to 4
  EXPECT_EQ(r.ScanLine(2) - r.ScanLine(0), 32);
  EXPECT_EQ(r.Pixel(1, 1), r.ScanLine(1) + 3);
  EXPECT_EQ(TRaster32(3, 1).Stride(), 12u);
  EXPECT_EQ(TRaster24(-4, 2).Width(), 0);
}

TEST(Canvas, FillRectIncludesLeftTopExcludesRightBottomAndClips) {
  TRaster24 r(6, 5);
  TCanvas c(r);
  // The rectangle begins two columns left of the raster, so only columns 0 to 2 of rows 1 and 2
  // remain.
  c.FillRect({-2, 1, 3, 3}, kRed);
  std::set<std::pair<int, int>> want = {{0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
  EXPECT_EQ(Painted(r), want);
  EXPECT_EQ(r.Pixel(0, 1)[0], 0);    // blue byte first
  EXPECT_EQ(r.Pixel(0, 1)[2], 255);  // red byte last
  c.FillRect({4, 4, 100, 100}, kBlue);
  EXPECT_EQ(At(r, 5, 4), kBlue);
  c.FillRect({3, 3, 3, 9}, kBlue);  // empty
  EXPECT_EQ(At(r, 3, 3), TColor{});
}

TEST(Canvas, DrawCopiesClippedOnEverySide) {
  TRaster24 tile(2, 2);
  TCanvas(tile).FillRect({0, 0, 2, 2}, kRed);
  // Blue 7 marks the tile's bottom-right pixel while its red stays 255, so Painted() still counts
  // it and the last check can tell which source pixel was copied.
  tile.Pixel(1, 1)[0] = 7;
  struct Case {
    int x, y;
    std::set<std::pair<int, int>> want;
  } cases[] = {
      {-1, -1, {{0, 0}}}, {3, 2, {{3, 2}, {3, 3}}}, {-1, 3, {{0, 3}}}, {4, 0, {}}, {0, -2, {}},
  };
  // A tile at x = 4 starts just past the right edge and one at y = -2 ends just above row 0, so
  // neither leaves a pixel.
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.x << "," << k.y);
    TRaster24 r(4, 4);
    TCanvas(r).Draw(k.x, k.y, tile);
    EXPECT_EQ(Painted(r), k.want);
  }
  TRaster24 r(4, 4);
  TCanvas(r).Draw(-1, -1, tile);
  EXPECT_EQ(r.Pixel(0, 0)[0], 7);  // source pixel (1, 1) unchanged
}

TEST(Canvas, LineCoversStartAndStopsShortOfEnd) {
  TRaster24 r(8, 8);
  TCanvas c(r);
  c.SetPenColor(kRed);
  c.MoveTo(1, 2);
  c.LineTo(5, 2);
  // Starts at (5, 2), which the line before made the current point without painting it; the corner
  // in the expected set comes from this call.
  c.LineTo(5, 4);
  std::set<std::pair<int, int>> want = {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {5, 3}};
  EXPECT_EQ(Painted(r), want);
  c.LineTo(5, 4);  // zero length draws nothing
  EXPECT_EQ(Painted(r), want);
}

TEST(Canvas, AxisLinesInEveryDirectionStopShortOfTheirEndAndClip) {
  struct Case {
    int x0, y0, x1, y1;
    std::set<std::pair<int, int>> want;
  } cases[] = {
      {3, 1, 0, 1, {{3, 1}, {2, 1}, {1, 1}}},
      {2, 3, 2, 0, {{2, 3}, {2, 2}, {2, 1}}},
      {-3, 0, 2, 0, {{0, 0}, {1, 0}}},
      {1, 6, 1, 2, {{1, 3}}},
      {9, 1, 8, 1, {}},
  };
  // The line from (1, 6) up to (1, 2) covers rows 6 to 3, of which a raster four rows high keeps
  // row 3 alone. The line from (9, 1) covers only its start, which lies outside.
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.x0 << "," << k.y0 << " -> " << k.x1 << "," << k.y1);
    TRaster24 r(4, 4);
    TCanvas c(r);
    c.SetPenColor(kRed);
    c.MoveTo(k.x0, k.y0);
    c.LineTo(k.x1, k.y1);
    EXPECT_EQ(Painted(r), k.want);
  }
}

TEST(Canvas, DiagonalLineIsOnePixelWideAndClipped) {
  TRaster24 r(10, 10);
  TCanvas c(r);
  c.SetPenColor(kBlue);
  c.MoveTo(-4, -2);
  // The line follows y = x / 2 and both its ends lie outside the raster. The steps before column 0
  // plot nothing but still carry the error along, which keeps the visible part on the true line.
  c.LineTo(12, 6);
  const auto painted = Painted(r);
  std::set<int> columns;
  for (auto [x, y] : painted) {
    EXPECT_LE(std::abs(2 * y - (x + 4 - 4)), 1) << x;  // y = (x + 4) / 2 - 2, within half a pixel
    columns.insert(x);
  }
  EXPECT_EQ(columns.size(), painted.size());  // one pixel per column
  EXPECT_EQ(*columns.begin(), 0);
  EXPECT_EQ(*columns.rbegin(), 9);
}

}  // namespace
