#pragma once

#include <cstdint>

#include "platform/raster.h"
#include "sprite/was.h"

namespace sprite_test {

// The drawing rules applied one cell at a time, as they read, with the image's key point at
// (X, Y): DrawImage's blend onto a 24-bit raster and DrawImageRGBA's write into a 32-bit one. The
// reference that the document's drawing must equal pixel for pixel.
void ReferenceDraw(const TWasImage& img, const TPalette& palette, TRaster24& target, int64_t X,
                   int64_t Y);
void ReferenceDraw(const TWasImage& img, const TPalette& palette, TRaster32& target, int64_t X,
                   int64_t Y);

}  // namespace sprite_test
