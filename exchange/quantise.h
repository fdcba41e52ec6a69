#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sprite/was.h"

struct liq_attr;
struct liq_image;
struct liq_result;

// The pixels of a width x height image as libimagequant takes them: colour words taken as opaque,
// pixels not drawn (coverage 0) transparent.
struct TQuantiserImage {
  const std::vector<RGB565>& Colours;
  const std::vector<uint8_t>& Coverage;
  int Width = 0;
  int Height = 0;
};

// libimagequant's palette of at most 256 colours for one histogram of opaque colour words.
class TQuantiser {
 public:
  // counts holds, for every colour word, how many pixels have it.
  explicit TQuantiser(const std::vector<uint32_t>& counts);
  ~TQuantiser();
  TQuantiser(const TQuantiser&) = delete;
  TQuantiser& operator=(const TQuantiser&) = delete;

  // The palette as it stands: remapping refines it. Entries past the colours found are 0.
  TPalette Palette() const;
  // Palette indices of image with error diffusion; the indices of pixels not drawn mean nothing.
  std::vector<uint8_t> Dithered(const TQuantiserImage& image);

 private:
  liq_attr* attr_ = nullptr;
  liq_result* result_ = nullptr;
};
