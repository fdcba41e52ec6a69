/*
 * Produces the lines of a laid-out sheet one at a time, from top to bottom. TSheetLines finds the
 * row of cells a line falls in and has TSheetStrip render that row once; the strip keeps the cells
 * unscaled and side by side, and enlarges and places them as each line is copied out.
 */
#include "tools/wastool/sheet_render.h"

#include <algorithm>
#include <cstring>

#include "tools/wastool/frames.h"

void TSheetStrip::Render(const TWasFile& document, const TSheetLayout& layout, int row) {
  layout_ = &layout;
  row_ = row;
  const TSheetRow& r = layout.Rows[row];
  int64_t width = 0, height = 0;
  for (int i = r.First; i < r.First + r.Count; ++i) {
    width += layout.Cells[i].Source.W;
    height = std::max(height, layout.Cells[i].Source.H);
  }
  // The frame is kept between rows and resized only when the layout's frame size differs.
  if (frame_.Width() != layout.FrameWidth || frame_.Height() != layout.FrameHeight)
    frame_.SetSize(layout.FrameWidth, layout.FrameHeight);
  // The sheet's size check bounds both: each is at most the row's part of the sheet.
  cells_.SetSize(static_cast<int>(width), static_cast<int>(height));
  int x = 0;
  for (int i = r.First; i < r.First + r.Count; ++i) {
    const TSheetRect& source = layout.Cells[i].Source;
    RenderFrame(document, i, frame_);
    for (int64_t y = 0; y < source.H; ++y)
      std::memcpy(cells_.Pixel(x, static_cast<int>(y)),
                  frame_.Pixel(static_cast<int>(source.X), static_cast<int>(source.Y + y)),
                  4 * static_cast<std::size_t>(source.W));
    x += static_cast<int>(source.W);
  }
}

void TSheetStrip::Line(int64_t y, uint8_t* out) const {
  const TSheetLayout& layout = *layout_;
  std::memset(out, 0, 4 * static_cast<std::size_t>(layout.Width));
  const int scale = layout.Scale;
  const int sy = static_cast<int>(y / scale);
  const TSheetRow& r = layout.Rows[row_];
  int x = 0;
  for (int i = r.First; i < r.First + r.Count; ++i) {
    const TSheetCell& cell = layout.Cells[i];
    const int width = static_cast<int>(cell.Source.W);
    // A cell shorter than its row leaves the cleared, transparent pixels below it.
    if (sy < cell.Source.H) {
      const uint8_t* from = cells_.Pixel(x, sy);
      uint8_t* to = out + 4 * cell.Sheet.X;
      if (scale == 1) {
        std::memcpy(to, from, 4 * static_cast<std::size_t>(width));
      } else {
        for (int px = 0; px < width; ++px, from += 4)
          for (int k = 0; k < scale; ++k, to += 4) std::memcpy(to, from, 4);
      }
    }
    // Advances even past a cell that was skipped, or the next one would be read from the wrong
    // columns.
    x += width;
  }
}

void TSheetLines::Line(int64_t y, uint8_t* out) {
  const std::vector<TSheetRow>& rows = layout_.Rows;
  while (next_ < static_cast<int>(rows.size()) && rows[next_].Top <= y) ++next_;
  const int row = next_ - 1;
  if (row < 0 || y >= rows[row].Top + rows[row].Height) {
    std::memset(out, 0, 4 * static_cast<std::size_t>(layout_.Width));
    return;
  }
  if (rendered_ != row) {
    strip_.Render(document_, layout_, row);
    rendered_ = row;
  }
  strip_.Line(y - rows[row].Top, out);
}
