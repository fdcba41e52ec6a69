#pragma once

#include <cstdint>
#include <vector>

#include "sprite/was.h"

// Colour words onto a palette: the nearest entry, or error diffusion.

// The palette entry nearest to a colour word (by its exported red, green and blue; the lowest
// index among equals), remembered for every word asked for.
class TNearestEntry {
 public:
  explicit TNearestEntry(const TPalette& palette);
  uint8_t Of(RGB565 colour);
  const TPalette& Palette() const { return palette_; }

 private:
  TPalette palette_;
  std::vector<int16_t> known_;  // by colour word; -1 until asked for
};

// Gives each pixel of coverage above 0, in rows of width, its coverage and a palette entry in
// cells; the cells of the other pixels stay as they are. Without dither each takes the entry
// nearest to its colour. With dither a colour the palette holds takes its entry and passes
// nothing on, so that pixels painted with the palette come out as painted; any other takes the
// entry nearest to its colour plus the error passed on to it, and passes its own error on to the
// pixels right of it and below (Floyd and Steinberg's diffusion).
void MatchToPalette(const std::vector<RGB565>& colours, const std::vector<uint8_t>& coverage,
                    int width, bool dither, TNearestEntry& nearest, std::vector<TWasCell>& cells);
