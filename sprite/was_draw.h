#pragma once

#include <cstdint>

#include "raster/raster.h"
#include "sprite/rgb565.h"

class TWasFile;
struct TWasImage;

// Alpha-blends img in palette's colours onto target with its key point at (X, Y), clipped to the
// raster, one cell at a time: the rule that a drawing aid must equal, and the drawing of an image
// too large for one.
void DrawCellByCell(const TWasImage& img, const TPalette& palette, TRaster24& target, int32_t X,
                    int32_t Y);

// Image number as a picture of its own: frame cleared to transparent black, then the image drawn
// by DrawImageRGBA with its key point on (keyX, keyY). The TGA export's, unpack's and every
// exported frame's drawing.
void DrawFrameRGBA(const TWasFile& document, int32_t number, int32_t keyX, int32_t keyY,
                   TRaster32& frame);
