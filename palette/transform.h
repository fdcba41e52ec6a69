#pragma once

#include <array>
#include <cstdint>

#include "sprite/rgb565.h"

// Nine coefficients in units of 1/256, row by row: C[3*o + i] weighs input component i
// (0 red, 1 green, 2 blue) in output channel o.
struct TColorMatrix {
  std::array<uint32_t, 9> C{};
  friend bool operator==(const TColorMatrix&, const TColorMatrix&) = default;
};

inline constexpr TColorMatrix kIdentityMatrix{{256, 0, 0, 0, 256, 0, 0, 0, 256}};

// The coefficients the tuner can set: 0 to twice the identity's weight.
inline constexpr uint32_t kMaxCoefficient = 512;

// value held to 0 ... kMaxCoefficient, as every coefficient passes through the tuner's sliders.
constexpr uint32_t ClampCoefficient(int64_t value) {
  return value < 0 ? 0 : value > kMaxCoefficient ? kMaxCoefficient : static_cast<uint32_t>(value);
}

struct TPalSegment {
  int32_t StartIndex = 0;
  int32_t EndIndex = 255;
  TColorMatrix Matrix = kIdentityMatrix;
  friend bool operator==(const TPalSegment&, const TPalSegment&) = default;
};

// The default segment: the whole palette, identity matrix.
inline constexpr TPalSegment kDefaultSegment{};

// Recomputes entries StartIndex..EndIndex of result from source with matrix, on raw components
// (sums wrap modulo 2^32, upper clamp only). Returns false, and touches nothing, when
// StartIndex < 0 or EndIndex > 255; then the result must not be handed on. A reversed range
// recomputes nothing but returns true. No allocation.
bool TransformSegment(const TPalette& source, TPalette& result, int32_t StartIndex,
                      int32_t EndIndex, const TColorMatrix& Matrix);
