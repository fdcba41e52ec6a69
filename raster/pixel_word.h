#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "raster/canvas.h"

// A raster pixel read as one little-endian word: blue in bits 0-7, green 8-15, red 16-23 and,
// for a 32-bit pixel, alpha 24-31.
static_assert(std::endian::native == std::endian::little);

constexpr uint8_t BlueOf(uint32_t word) { return static_cast<uint8_t>(word); }
constexpr uint8_t GreenOf(uint32_t word) { return static_cast<uint8_t>(word >> 8); }
constexpr uint8_t RedOf(uint32_t word) { return static_cast<uint8_t>(word >> 16); }
constexpr uint8_t AlphaOf(uint32_t word) { return static_cast<uint8_t>(word >> 24); }

// The colour's word, alpha 0.
constexpr uint32_t PixelWord(TColor c) {
  return uint32_t{c.B} | uint32_t{c.G} << 8 | uint32_t{c.R} << 16;
}

// The word of a pixel of channels bytes (3 or 4); a 3-byte pixel reads as opaque.
inline uint32_t ReadPixelWord(const uint8_t* pixel, std::size_t channels) {
  uint32_t word = 0xFF000000;
  std::memcpy(&word, pixel, channels);
  return word;
}
