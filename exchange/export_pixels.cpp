#include "exchange/export_pixels.h"

#include <algorithm>

namespace {

// The filled byte of channel value of the given width (5 for red and blue, 6 for green).
constexpr int Filled(int value, int bits) {
  return bits == 6 ? FilledColor(MakeRgb565(0, value, 0)).G
                   : FilledColor(MakeRgb565(value, 0, 0)).R;
}

// For every byte, the channel value of the given width whose filled byte lies nearest.
template <int Bits>
constexpr std::array<uint8_t, 256> NearestTable() {
  std::array<uint8_t, 256> table{};
  int value = 0;
  for (int byte = 0; byte < 256; ++byte) {
    // Filled bytes increase with the value, so the nearest only ever moves up; a byte halfway
    // between two keeps the lower value.
    while (value + 1 < (1 << Bits) && Filled(value + 1, Bits) - byte < byte - Filled(value, Bits))
      ++value;
    table[byte] = static_cast<uint8_t>(value);
  }
  return table;
}

constexpr std::array<uint8_t, 256> kNearest5 = NearestTable<5>();
constexpr std::array<uint8_t, 256> kNearest6 = NearestTable<6>();

}  // namespace

RGB565 ColourWordOf(uint8_t red, uint8_t green, uint8_t blue) {
  return MakeRgb565(kNearest5[red], kNearest6[green], kNearest5[blue]);
}

uint8_t CoverageOf(uint8_t byte) {
  // 248 (31 x 8) and 255 (opaque) lie 7 apart: 252 and above are nearer to 255.
  if (byte >= 252) return kOpaqueAlpha;
  return static_cast<uint8_t>((byte + 4) / 8);
}

std::array<uint8_t, 4> ExportedPixel(TWasCell cell, const TPalette& palette) {
  if (cell.Alpha == 0) return {0, 0, 0, 0};
  const TColor colour = FilledColor(palette[cell.Index]);
  return {colour.B, colour.G, colour.R, ExportedAlpha(cell.Alpha)};
}

TBox DrawnBox(const TRaster32& picture) {
  int left = picture.Width(), right = -1, top = picture.Height(), bottom = -1;
  for (int y = 0; y < picture.Height(); ++y) {
    const uint8_t* row = picture.ScanLine(y);
    for (int x = 0; x < picture.Width(); ++x)
      if (CoverageOf(row[4 * x + 3]) != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = y;
      }
  }
  if (right < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}
