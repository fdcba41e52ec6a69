/*
 * Draws an image onto a raster one cell at a time. ForEachVisibleCell clips the image to the
 * target and passes each remaining pixel and cell to the caller's lambda: the 24-bit overload
 * blends with the pixel already there, the 32-bit one overwrites it.
 */
#include "sprite/testing/reference_draw.h"

#include <algorithm>
#include <cstring>

namespace sprite_test {
namespace {

// Calls pixel(destination, cell) for every cell of img that lands inside target, placed at
// (X, Y) less its key point.
template <int N, typename Pixel>
void ForEachVisibleCell(const TWasImage& img, TRaster<N>& target, int64_t X, int64_t Y,
                        Pixel pixel) {
  const int64_t dx = X - img.KeyX, dy = Y - img.KeyY;
  // The bounds are in image columns: with dx = -3, an image 10 wide on a target 5 wide keeps
  // columns 3 to 7. Without overlap the range is empty and nothing is drawn.
  const int64_t x0 = std::max<int64_t>(0, -dx),
                x1 = std::min<int64_t>(img.Width, target.Width() - dx);
  const int64_t y0 = std::max<int64_t>(0, -dy),
                y1 = std::min<int64_t>(img.Height, target.Height() - dy);
  for (int64_t sy = y0; sy < y1; ++sy)
    for (int64_t sx = x0; sx < x1; ++sx)
      pixel(target.Pixel(static_cast<int>(dx + sx), static_cast<int>(dy + sy)),
            img.Cells[static_cast<std::size_t>(sy * img.Width + sx)]);
}

// d + (s - d) * a / 32, the division truncating toward zero.
uint8_t Blend(int d, int s, int a) { return static_cast<uint8_t>(d + (s - d) * a / 32); }

}  // namespace

void ReferenceDraw(const TWasImage& img, const TPalette& palette, TRaster24& target, int64_t X,
                   int64_t Y) {
  ForEachVisibleCell(img, target, X, Y, [&](uint8_t* d, TWasCell cell) {
    const TColor s = ShiftedColor(palette[cell.Index]);
    // Bytes run blue, green, red. Truncation shows when darkening: from 13 towards 8 at alpha 16,
    // -80 / 32 gives -2 and so 11, where rounding down would give 10.
    d[0] = Blend(d[0], s.B, cell.Alpha);
    d[1] = Blend(d[1], s.G, cell.Alpha);
    d[2] = Blend(d[2], s.R, cell.Alpha);
  });
}

void ReferenceDraw(const TWasImage& img, const TPalette& palette, TRaster32& target, int64_t X,
                   int64_t Y) {
  ForEachVisibleCell(img, target, X, Y, [&](uint8_t* d, TWasCell cell) {
    if (cell.Alpha == 0) {
      // A transparent cell clears the pixel instead of leaving what was there.
      std::memset(d, 0, 4);
      return;
    }
    const TColor s = FilledColor(palette[cell.Index]);
    d[0] = s.B;
    d[1] = s.G;
    d[2] = s.R;
    d[3] = static_cast<uint8_t>(cell.Alpha == 32 ? 255 : cell.Alpha * 8);
  });
}

}  // namespace sprite_test
