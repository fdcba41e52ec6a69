#pragma once

#include <cstdint>

#include "exchange/sheet_layout.h"
#include "raster/raster.h"
#include "sprite/was.h"

// One row of a sprite sheet: the row's cells rendered as the TGA export draws them, cut to their
// sources and kept side by side at their own size; lines of the sheet are made from it on
// demand, so that a sheet never needs to be held whole.
class TSheetStrip {
 public:
  // Renders row (a sprite) of layout from document, its cells on jobs workers.
  void Render(const TWasFile& document, const TSheetLayout& layout, int row, unsigned jobs);

  // Line y of the rendered row, counted from the row's top (below the row's height), as blue,
  // green, red, alpha: every cell enlarged into place, transparent around and between cells.
  // out holds 4 x layout.Width bytes.
  void Line(int64_t y, uint8_t* out) const;

 private:
  const TSheetLayout* layout_ = nullptr;
  int row_ = 0;
  TRaster32 cells_;  // the row's cells left to right, not enlarged
};

// Every line of a sheet, from the top down, each sprite's row rendered once when reached.
class TSheetLines {
 public:
  // Rows are rendered on jobs workers.
  TSheetLines(const TWasFile& document, const TSheetLayout& layout, unsigned jobs)
      : document_(document), layout_(layout), jobs_(jobs) {}

  // Line y of the sheet into out (4 x layout.Width bytes); y never goes back to an earlier row.
  void Line(int64_t y, uint8_t* out);

 private:
  const TWasFile& document_;
  const TSheetLayout& layout_;
  unsigned jobs_;
  int next_ = 0;       // the first row below the line last asked for
  int rendered_ = -1;  // the row in strip_
  TSheetStrip strip_;
};
