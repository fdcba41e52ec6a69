/*
 * Recolours a range of palette entries with a 3 by 3 integer matrix, each output channel being
 * mixed from all three input components.
 */
#include "palette/transform.h"

namespace {

inline constexpr uint32_t kMaxRed = 31;
inline constexpr uint32_t kMaxGreen = 63;
inline constexpr uint32_t kMaxBlue = 31;

// Weighted sum of the raw components, wrapping modulo 2^32, in units of 1/256.
inline uint32_t Channel(const TColorMatrix& m, int row, uint32_t r, uint32_t g, uint32_t b,
                        uint32_t max) {
  const uint32_t sum = r * m.C[3 * row] + g * m.C[3 * row + 1] + b * m.C[3 * row + 2];
  // For 0x8410 (16, 32, 16) and weights 200, 50, 10 the sum is 4960, which gives 19.
  const uint32_t value = sum >> 8;
  return value < max ? value : max;
}

}  // namespace

bool TransformSegment(const TPalette& source, TPalette& result, int32_t StartIndex,
                      int32_t EndIndex, const TColorMatrix& Matrix) {
  if (StartIndex < 0 || EndIndex > 255) return false;
  for (int32_t k = StartIndex; k <= EndIndex; ++k) {
    // The word is read before entry k is written, so each result depends on source[k] alone.
    const RGB565 w = source[k];
    const uint32_t r = Red5(w), g = Green6(w), b = Blue5(w);
    result[k] =
        MakeRgb565(Channel(Matrix, 0, r, g, b, kMaxRed), Channel(Matrix, 1, r, g, b, kMaxGreen),
                   Channel(Matrix, 2, r, g, b, kMaxBlue));
  }
  return true;
}
