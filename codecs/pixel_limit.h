#pragma once

#include <cstdint>

// Images above this many pixels are neither written nor read: 2^27 pixels are 512 MiB at 4 bytes
// a pixel, far beyond any sprite sheet, and several files are exported at once.
inline constexpr int64_t kMaxImagePixels = int64_t{1} << 27;
