#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sprite/was.h"

struct liq_attr;
struct liq_result;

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
  // Palette indices of a width x height image of colour words with error diffusion; pixels not
  // drawn take part as transparent and their indices mean nothing.
  std::vector<uint8_t> Dithered(const std::vector<RGB565>& colours,
                                const std::vector<uint8_t>& coverage, int width, int height);

 private:
  liq_attr* attr_ = nullptr;
  liq_result* result_ = nullptr;
};
