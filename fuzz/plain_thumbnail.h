#pragma once

// The thumbnail as its definition reads, which the tests and the fuzz target hold SpriteThumbnail
// to: no single-image decoding, no rows streamed, every sum taken afresh.

#include <optional>

#include "raster/raster.h"
#include "sprite/was.h"

// The thumbnail of a picture (blue, green, red, straight alpha) within size x size: the picture
// cut to the box of its drawn pixels and the margin, then each thumbnail pixel either one pixel
// of it repeated or the average of its premultiplied pixels, each weighted by the area of it
// that the thumbnail pixel covers. Nothing for a picture without a drawn pixel.
std::optional<TRaster32> PlainThumbnailOf(const TRaster32& picture, int size);

// The thumbnail of a loaded document: PlainThumbnailOf the first image, drawn on the common frame
// by the TGA export's drawing, that has a drawn pixel. Takes the whole common frame in memory;
// raises an Exception when no image has a drawn pixel.
TRaster32 PlainThumbnail(const TWasFile& document, int size);
