#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "sprite/rgb565.h"

struct TWasImage;

// Row sy of an image drawn as bytes: cells [First, First + Count) are its first to last visible
// one, their bytes at Offset onward in both arrays of the image's TWasDrawBytes.
struct TWasDrawRow {
  uint32_t Offset = 0;
  int32_t First = 0;
  int32_t Count = 0;
};

// One image laid out like the rows of a 24-bit raster, so that drawing it is a blend of byte
// ranges: per cell its colour as blue, green, red shifted up, each byte carrying the cell's kind
// in its free low bits, and its alpha three times.
struct TWasDrawBytes {
  std::vector<TWasDrawRow> Rows;
  std::vector<uint8_t> Alpha;
  std::vector<uint8_t> Colour;
  uint64_t PaletteGeneration = 0;  // the palette Colour was made from
};

// The drawing aids of the images drawn since the last load, each made on its first draw and its
// colours made again on the first draw after a palette change.
class TWasDrawCache {
 public:
  // The aids of every image are dropped.
  void Clear();
  // Every image's colours are out of date.
  void PaletteChanged() { ++generation_; }
  // The aid of image number, up to date with palette; null for an image too large to keep one.
  const TWasDrawBytes* Get(int32_t number, const TWasImage& image, const TPalette& palette);

 private:
  std::unordered_map<int32_t, TWasDrawBytes> images_;
  std::size_t bytes_ = 0;
  uint64_t generation_ = 1;
};
