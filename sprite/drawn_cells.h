#pragma once

#include "raster/box.h"
#include "sprite/was.h"

// The cells of image that land on the common frame of header and are drawn (coverage above 0):
// the box that holds them, in the image's own cells; empty when there are none.
TBox DrawnCells(const TWasImage& image, const TWasHeader& header);
