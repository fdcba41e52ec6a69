#pragma once

// Thumbnails of sprite files, for the previews of file managers: one image of the file, cut to
// its drawn pixels and fitted into a square.

#include <cstdint>
#include <span>

#include "raster/raster.h"

inline constexpr int kDefaultThumbnailSize = 256;
// Far beyond what file managers ask for (1024 at most), small enough for any machine.
inline constexpr int kMaxThumbnailSize = 4096;

// The thumbnail of the sprite file in bytes, at most size x size pixels (1 to
// kMaxThumbnailSize): the first image, in slot order (sprite 0's frames in order, then sprite
// 1's ...), with a drawn pixel on the common frame, in the TGA export's pixels; cut to the box
// of its drawn pixels with a transparent margin of ThumbnailMargin pixels round it; then reduced
// to fit by averaging the premultiplied pixels over the area each thumbnail pixel covers, or
// enlarged by the largest whole factor that fits, each pixel repeated. The pixels are blue,
// green, red and alpha, not premultiplied; a pixel whose alpha rounds to 0 is all 0.
//
// Only the images up to that one are decoded, one at a time (sprite/was_reader.h). Raises the
// load's errors for a file whose header, palette, offset table or image records do not load, an
// image's EWasImageError for an image decoded that does not, and an Exception for a file without
// a drawn pixel.
TRaster32 SpriteThumbnail(std::span<const uint8_t> bytes, int size);

// The transparent pixels left on every side of a drawn box whose longer side is longer.
inline int64_t ThumbnailMargin(int64_t longer) { return longer / 32 + 1; }

// The size the thumbnail of a width x height picture takes within size x size, and the whole
// factor it is enlarged by: 1 or more where the picture fits, 0 where it is reduced.
struct TThumbnailFit {
  int Width = 0;
  int Height = 0;
  int Enlarge = 0;
};
TThumbnailFit FitThumbnail(int64_t width, int64_t height, int size);
