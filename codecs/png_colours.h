#pragma once

#include <cstdint>
#include <vector>

#include "codecs/exact_colours.h"
#include "raster/raster.h"

// How a PNG holds its pixels.
enum class TPngColourType { Indexed, Grey, GreyAlpha, Rgb, Rgba };

// What of an image's pixels decides its smallest exact PNG colour type: its distinct colours
// while there are at most 256, whether all are grey and whether all are opaque. Pixels are blue,
// green, red and, with four channels, alpha; three-channel pixels count as opaque.
class TPngColours {
 public:
  static constexpr int kMaxPalette = TExactColours::kMaxLimit;

  void AddPixels(const uint8_t* pixels, int count, int channels);
  template <int N>
  void Add(const TRaster<N>& image) {
    for (int y = 0; y < image.Height(); ++y) AddPixels(image.ScanLine(y), image.Width(), N);
  }
  // Adds every colour of other, as if its pixels had been added here.
  void Merge(const TPngColours& other);

  // The smallest exact type for the pixels added.
  TPngColourType Type() const;
  // For Indexed: the palette as blue, green, red, alpha words, the entries that are not opaque
  // first (so that the transparency chunk ends with the last of them), and their count.
  const std::vector<uint32_t>& Palette() const { return exact_.Colours(); }
  int TranslucentCount() const { return translucent_; }
  // The palette entry of a colour added, for Indexed.
  uint8_t IndexOf(uint32_t bgra) const { return exact_.IndexOf(bgra); }

 private:
  void Insert(uint32_t bgra);

  TExactColours exact_;
  int translucent_ = 0;
  bool grey_ = true;
  bool opaque_ = true;
};
