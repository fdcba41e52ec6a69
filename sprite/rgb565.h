#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "raster/canvas.h"

// A 16-bit colour word: red in bits 15-11, green in bits 10-5, blue in bits 4-0.
using RGB565 = uint16_t;
// How many colour words there are.
inline constexpr std::size_t kColourWords = 65536;
// The 256 colours of a sprite file, indexed by a cell's palette index.
using TPalette = std::array<RGB565, 256>;

constexpr uint32_t Red5(RGB565 c) { return c >> 11; }
constexpr uint32_t Green6(RGB565 c) { return (c >> 5) & 0x3F; }
constexpr uint32_t Blue5(RGB565 c) { return c & 0x1F; }

// The word of the given channels, each taken to its bits.
constexpr RGB565 MakeRgb565(uint32_t red5, uint32_t green6, uint32_t blue5) {
  return static_cast<RGB565>((red5 & 0x1F) << 11 | (green6 & 0x3F) << 5 | (blue5 & 0x1F));
}

// Each channel shifted up to 8 bits, its low bits 0: white is (248, 252, 248). The stage's blend.
constexpr TColor ShiftedColor(RGB565 c) {
  return {static_cast<uint8_t>(Red5(c) << 3), static_cast<uint8_t>(Green6(c) << 2),
          static_cast<uint8_t>(Blue5(c) << 3)};
}

// Each channel shifted up with its low bits filled from the channel's own low bits, not its top
// bits: white is (255, 255, 255), and 16 of 31 gives 128. The RGBA drawing's colours.
constexpr TColor FilledColor(RGB565 c) {
  return {static_cast<uint8_t>(Red5(c) * 8 + Red5(c) % 8),
          static_cast<uint8_t>(Green6(c) * 4 + Green6(c) % 4),
          static_cast<uint8_t>(Blue5(c) * 8 + Blue5(c) % 8)};
}

// A cell's coverage when it is opaque; cells cover 0 (transparent) to 32 in 32nds.
inline constexpr uint8_t kOpaqueAlpha = 32;

// The alpha byte the RGBA drawing writes for a cell's coverage: 255 when opaque, otherwise the
// coverage times 8 (0 for 0, 248 for 31).
constexpr uint8_t ExportedAlpha(uint8_t alpha) {
  return alpha >= kOpaqueAlpha ? 255 : static_cast<uint8_t>(alpha * 8);
}
