/*
 * Finds the smallest box around the cells of an image that are drawn and fall inside the common
 * frame, by laying the image's key point on the frame's and scanning each row that is left from
 * both ends.
 */
#include "sprite/drawn_cells.h"

#include <algorithm>
#include <cstdint>

TBox DrawnCells(const TWasImage& image, const TWasHeader& header) {
  const int64_t dx = int64_t{header.KeyX} - image.KeyX;
  const int64_t dy = int64_t{header.KeyY} - image.KeyY;
  // Cell x lands on frame column x + dx, which must be from 0 to header.Width - 1: with dx = -5
  // the first five cells are cut off.
  const int64_t x0 = std::max<int64_t>(0, -dx);
  const int64_t x1 = std::min<int64_t>(image.Width, header.Width - dx);
  const int64_t y0 = std::max<int64_t>(0, -dy);
  const int64_t y1 = std::min<int64_t>(image.Height, header.Height - dy);
  // Right and bottom excluded; top stays -1 while no row holds a drawn cell.
  int64_t left = x1, right = x0, top = -1, bottom = -1;
  for (int64_t y = y0; y < y1; ++y) {
    const TWasCell* row = image.Cells.data() + y * image.Width;
    int64_t first = x0;
    while (first < x1 && row[first].Alpha == 0) ++first;
    if (first >= x1) continue;
    // Needs no lower bound, because the drawn cell at first stops it.
    int64_t last = x1;
    while (row[last - 1].Alpha == 0) --last;
    left = std::min(left, first);
    right = std::max(right, last);
    if (top < 0) top = y;
    bottom = y + 1;
  }
  if (top < 0) return {};
  return {left, top, right - left, bottom - top};
}
