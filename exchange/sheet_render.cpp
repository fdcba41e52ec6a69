/*
 * Produces the pixels of a sprite sheet line by line while holding only one row of cells.
 * TSheetLines finds the row that a line falls in and has its TSheetStrip render that row when it
 * is first reached; the strip keeps the cells unscaled and enlarges them as lines are asked for.
 * The strip stores a pointer to the layout given to Render, so Render must come before Line and
 * the layout must outlive both.
 */
#include "exchange/sheet_render.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "exchange/frames.h"
#include "platform/ordered_runner.h"

void TSheetStrip::Render(const TWasFile& document, const TSheetLayout& layout, int row,
                         unsigned jobs) {
  layout_ = &layout;
  row_ = row;
  const TSheetRow& r = layout.Rows[row];
  // Where each cell's source goes in cells_.
  std::vector<int> left(static_cast<std::size_t>(r.Count));
  int64_t width = 0, height = 0;
  for (int k = 0; k < r.Count; ++k) {
    left[k] = static_cast<int>(width);
    width += layout.Cells[r.First + k].Source.Width;
    height = std::max(height, layout.Cells[r.First + k].Source.Height);
  }
  // The sheet's size check bounds both: each is at most the row's part of the sheet.
  cells_.SetSize(static_cast<int>(width), static_cast<int>(height));
  // Each cell is drawn on a worker into its own frame, then copied into its own columns.
  RunOrdered(
      left.size(), jobs,
      [&](std::size_t k) {
        const TSheetCell& cell = layout.Cells[r.First + static_cast<int>(k)];
        const TWasHeader& header = document.GetHeader();
        const TBox drawn = InCommonFrame(cell.Source, header);
        TRaster32 frame(header.Width, header.Height);
        RenderFrame(document, cell.Image, frame);
        // Where the cell reaches beyond the common frame, cells_ stays transparent.
        const int x = left[k] + static_cast<int>(drawn.X - cell.Source.X);
        // Both pictures are addressed from drawn, which lies inside the source: for a source of
        // {-4, 0, 14, 14} on a 10 x 8 frame, drawn starts at 0 and its pixels land 4 columns into
        // the cell.
        for (int64_t y = 0; y < drawn.Height; ++y)
          std::memcpy(cells_.Pixel(x, static_cast<int>(drawn.Y - cell.Source.Y + y)),
                      frame.Pixel(static_cast<int>(drawn.X), static_cast<int>(drawn.Y + y)),
                      4 * static_cast<std::size_t>(drawn.Width));
      },
      [](std::size_t) {}, [](std::size_t) {});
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
    const int width = static_cast<int>(cell.Source.Width);
    // Cells shorter than the row have no pixels here, and the cleared output stays transparent.
    if (sy < cell.Source.Height) {
      const uint8_t* from = cells_.Pixel(x, sy);
      uint8_t* to = out + 4 * cell.Sheet.X;
      if (scale == 1) {
        std::memcpy(to, from, 4 * static_cast<std::size_t>(width));
      } else {
        ScaleRow<4>(from, width, scale, to);
      }
    }
    // Advances even for a skipped cell, since x must follow the column offsets that Render used.
    x += width;
  }
}

void TSheetLines::Line(int64_t y, uint8_t* out) {
  const std::vector<TSheetRow>& rows = layout_.Rows;
  while (next_ < static_cast<int>(rows.size()) && rows[next_].Top <= y) ++next_;
  // The last row starting at or above y, or -1 above the first row. As next_ only moves forward,
  // lines have to be asked for from the top down.
  const int row = next_ - 1;
  if (row < 0 || y >= rows[row].Top + rows[row].Height) {
    std::memset(out, 0, 4 * static_cast<std::size_t>(layout_.Width));
    return;
  }
  if (rendered_ != row) {
    strip_.Render(document_, layout_, row, jobs_);
    rendered_ = row;
  }
  strip_.Line(y - rows[row].Top, out);
}
