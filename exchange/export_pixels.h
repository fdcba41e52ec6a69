#pragma once

#include <array>
#include <cstdint>

#include "platform/raster.h"
#include "sprite/was.h"

// The 8-bit values the RGBA drawing (and so every exported image) writes for a colour word and a
// coverage, and their inverses for pixels that come back from an image editor.

// The exported colour is FilledColor (sprite/rgb565.h). The exported alpha: 0 for 0, 255 for 32
// (opaque), a x 8 for 1..31.
uint8_t ExportedAlpha(uint8_t alpha);

// The colour word whose filled channels lie nearest to red, green and blue, channel by channel:
// exact for every colour FilledColor gives.
RGB565 ColourWordOf(uint8_t red, uint8_t green, uint8_t blue);
// The coverage whose exported alpha byte lies nearest to byte: exact for every byte
// ExportedAlpha writes; a byte halfway between two of them takes the higher coverage.
uint8_t CoverageOf(uint8_t byte);

// The smallest box that holds every drawn pixel (coverage above 0) of an RGBA picture; width and
// height 0 when none is drawn.
struct TDrawnBox {
  int X = 0, Y = 0, Width = 0, Height = 0;
};
TDrawnBox DrawnBox(const TRaster32& picture);

// A cell's pixel as the RGBA drawing writes it with palette: blue, green, red, alpha; a
// transparent cell is all zero.
std::array<uint8_t, 4> ExportedPixel(TWasCell cell, const TPalette& palette);
