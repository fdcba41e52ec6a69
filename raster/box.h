#pragma once

#include <cstdint>

// A rectangle by its top-left corner and its size, in 64 bits so that sums of far-off points and
// enlarged sizes cannot overflow; empty when either side is 0 or less.
struct TBox {
  int64_t X = 0;
  int64_t Y = 0;
  int64_t Width = 0;
  int64_t Height = 0;

  bool Empty() const { return Width <= 0 || Height <= 0; }
  bool Holds(int64_t x, int64_t y) const {
    return x >= X && y >= Y && x < X + Width && y < Y + Height;
  }
  friend bool operator==(const TBox&, const TBox&) = default;
};
