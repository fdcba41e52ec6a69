#pragma once

#include <cstdint>

#include "platform/raster.h"
#include "sprite/rgb565.h"

struct TWasImage;

// Alpha-blends img in palette's colours onto target with its key point at (X, Y), clipped to the
// raster, one cell at a time: the rule that a drawing aid must equal, and the drawing of an image
// too large for one.
void DrawCellByCell(const TWasImage& img, const TPalette& palette, TRaster24& target, int32_t X,
                    int32_t Y);
