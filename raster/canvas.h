#pragma once

#include <cstdint>

#include "raster/raster.h"

// A colour given as (red, green, blue); a 24-bit raster stores it as blue, green, red.
struct TColor {
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
  friend bool operator==(const TColor&, const TColor&) = default;
};

// Left and top included, right and bottom excluded.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

// Drawing operations on a 24-bit raster that the caller owns; everything is clipped to it.
class TCanvas {
 public:
  explicit TCanvas(TRaster24& target) : target_(target) {}

  void FillRect(const TRect& rect, TColor color);
  // Copies source with its top-left corner at (x, y), pixels unchanged.
  void Draw(int x, int y, const TRaster24& source);

  void SetPenColor(TColor color) { pen_ = color; }
  void MoveTo(int x, int y);
  // A solid one-pixel line from the current point that covers the current point and stops one
  // pixel short of (x, y), which becomes the current point.
  void LineTo(int x, int y);

 private:
  void Plot(int x, int y);

  TRaster24& target_;
  TColor pen_;
  int penX_ = 0;
  int penY_ = 0;
};
