#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "exchange/entry_uses.h"
#include "raster/canvas.h"
#include "sprite/was.h"

// Colours onto a palette: the entry holding a colour, the nearest entry, or error diffusion.

// The palette entry for a colour of 8 bits a channel drawn at a coverage. A colour whose colour
// word (ColourWordOf) the palette holds takes the entry of that word that uses prefer
// (TEntryUses); any other the entry whose exported colour (FilledColor) lies nearest by
// Euclidean distance over red, green and blue, the lowest among equals. Each answer is
// remembered.
class TNearestEntry {
 public:
  explicit TNearestEntry(const TPalette& palette, const TEntryUses& uses = {});
  uint8_t Of(TColor colour, uint8_t coverage);
  // Whether the palette holds the colour's word.
  bool Holds(TColor colour) const;
  const TPalette& Palette() const { return palette_; }

 private:
  uint8_t Preferred(RGB565 word, uint8_t coverage);

  TPalette palette_;
  TEntryUses uses_;
  TEntryCounts imageUses_{};   // the image's uses at any coverage
  std::vector<int16_t> held_;  // by colour word: its lowest entry, -1 for a word not held
  std::vector<bool> shared_;   // by colour word: held by more than one entry
  std::unordered_map<uint32_t, uint8_t> known_;  // by colour or shared word and coverage
};

// Gives each pixel of coverage above 0, in rows of width, its coverage and a palette entry in
// cells; the cells of the other pixels stay as they are. Without dither each takes the entry
// that nearest gives its colour. With dither a colour the palette holds takes its entry and
// passes nothing on, so that pixels painted with the palette come out as painted; any other
// takes the entry nearest to its colour plus the error passed on to it, and passes its own error
// (against the entry's exported colour) on to the pixels right of it and below (Floyd and
// Steinberg's diffusion).
void MatchToPalette(const std::vector<TColor>& colours, const std::vector<uint8_t>& coverage,
                    int width, bool dither, TNearestEntry& nearest, std::vector<TWasCell>& cells);
