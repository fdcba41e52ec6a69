/*
 * Fills rectangles, copies rasters and draws one-pixel pen lines on the target raster. Pixel()
 * checks no range, so each operation clips before it asks for an address. Horizontal and vertical
 * lines go through FillRect, and other lines step through Plot, which drops points outside. LineTo
 * leaves the pen on its unpainted end point, so the next line starts by painting that joint.
 */
#include "raster/canvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

void TCanvas::FillRect(const TRect& rect, TColor color) {
  const int left = std::max(rect.Left, 0);
  const int top = std::max(rect.Top, 0);
  const int right = std::min(rect.Right, target_.Width());
  const int bottom = std::min(rect.Bottom, target_.Height());
  if (left >= right || top >= bottom) return;
  uint8_t* first = target_.Pixel(left, top);
  for (int x = left; x < right; ++x) {
    uint8_t* p = first + (x - left) * 3;
    p[0] = color.B;
    p[1] = color.G;
    p[2] = color.R;
  }
  const std::size_t rowBytes = static_cast<std::size_t>(right - left) * 3;
  // The first row is the pattern for the rest; starting at top + 1 keeps memcpy from copying that
  // row onto itself.
  for (int y = top + 1; y < bottom; ++y) std::memcpy(target_.Pixel(left, y), first, rowBytes);
}

void TCanvas::Draw(int x, int y, const TRaster24& source) {
  const int left = std::max(x, 0);
  const int top = std::max(y, 0);
  const int right = std::min(x + source.Width(), target_.Width());
  const int bottom = std::min(y + source.Height(), target_.Height());
  if (left >= right || top >= bottom) return;
  const std::size_t rowBytes = static_cast<std::size_t>(right - left) * 3;
  // Clipping at the left or top skips as much of the source: with x = -1, left is 0 and copying
  // starts at source column 1.
  for (int row = top; row < bottom; ++row)
    std::memcpy(target_.Pixel(left, row), source.Pixel(left - x, row - y), rowBytes);
}

void TCanvas::MoveTo(int x, int y) {
  penX_ = x;
  penY_ = y;
}

void TCanvas::Plot(int x, int y) {
  if (x < 0 || y < 0 || x >= target_.Width() || y >= target_.Height()) return;
  uint8_t* p = target_.Pixel(x, y);
  p[0] = pen_.B;
  p[1] = pen_.G;
  p[2] = pen_.R;
}

// Bresenham's line over the integer grid; the end point itself is left out. Horizontal and
// vertical lines are the rectangles they cover.
void TCanvas::LineTo(int x, int y) {
  if (x == penX_ && y == penY_) return;
  if (y == penY_ || x == penX_) {
    // From the pen up to, but not including, (x, y).
    const int left = x < penX_ ? x + 1 : penX_;
    // From pen 3 to x = 0 the columns are 1 to 3, so left is 1 and right is 4. On a vertical line
    // x equals penX_, and the max gives a width of one.
    const int right = x < penX_ ? penX_ + 1 : std::max(x, penX_ + 1);
    const int top = y < penY_ ? y + 1 : penY_;
    const int bottom = y < penY_ ? penY_ + 1 : std::max(y, penY_ + 1);
    FillRect({left, top, right, bottom}, pen_);
    MoveTo(x, y);
    return;
  }
  const int dx = std::abs(x - penX_);
  const int dy = -std::abs(y - penY_);
  const int stepX = penX_ < x ? 1 : -1;
  const int stepY = penY_ < y ? 1 : -1;
  int error = dx + dy;
  int cx = penX_;
  int cy = penY_;
  while (cx != x || cy != y) {
    Plot(cx, cy);
    const int twice = 2 * error;
    // Both tests use the error from before this step, so one pass may move both ways. From (0, 0)
    // to (2, 1) the error starts at 1: twice is 2, which passes both tests and leads to (1, 1);
    // then twice is 4 and only x moves, reaching the end unpainted.
    if (twice >= dy) {
      error += dy;
      cx += stepX;
    }
    if (twice <= dx) {
      error += dx;
      cy += stepY;
    }
  }
  MoveTo(x, y);
}
