#pragma once

#include <array>
#include <cstdint>

#include "raster/box.h"
#include "raster/raster.h"
#include "sprite/was.h"

// The RGBA drawing (and so every exported image) writes a colour word and a coverage as
// FilledColor and ExportedAlpha (sprite/rgb565.h); here are their inverses, for pixels that come
// back from an image editor.

// The colour word whose filled channels lie nearest to red, green and blue, channel by channel:
// exact for every colour FilledColor gives.
RGB565 ColourWordOf(uint8_t red, uint8_t green, uint8_t blue);
// The coverage whose exported alpha byte lies nearest to byte: exact for every byte
// ExportedAlpha writes; a byte halfway between two of them takes the higher coverage.
uint8_t CoverageOf(uint8_t byte);

// The smallest box that holds every drawn pixel (coverage above 0) of an RGBA picture; width and
// height 0 when none is drawn.
TBox DrawnBox(const TRaster32& picture);

// A cell's pixel as the RGBA drawing writes it with palette: blue, green, red, alpha; a
// transparent cell is all zero.
std::array<uint8_t, 4> ExportedPixel(TWasCell cell, const TPalette& palette);
