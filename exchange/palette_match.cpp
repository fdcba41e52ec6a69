/*
 * Turns coloured pixels into cells of palette indices, either one by one or row by row with error
 * diffusion. Both ways ask TNearestEntry, which first looks the colour up by its colour word,
 * settles words held by several entries by their use, and searches the whole palette only for the
 * rest. Its answers can be remembered because palette and uses stay fixed after construction.
 */
#include "exchange/palette_match.h"

#include <algorithm>
#include <climits>
#include <tuple>

#include "exchange/export_pixels.h"

namespace {

void DiffuseOntoPalette(const std::vector<TColor>& colours, const std::vector<uint8_t>& coverage,
                        int width, TNearestEntry& nearest, std::vector<TWasCell>& cells) {
  // Error in 16ths for the pixels of this row and the next, red, green and blue, one pixel of
  // margin on either side.
  const std::size_t stride = 3 * (static_cast<std::size_t>(width) + 2);
  std::vector<int> here(stride), below(stride);
  for (std::size_t row = 0; row * width < colours.size(); ++row) {
    for (int x = 0; x < width; ++x) {
      const std::size_t k = row * width + x;
      if (coverage[k] == 0) continue;
      const TColor colour = colours[k];
      // Error that reached this pixel is dropped here, as it is for undrawn pixels, so it cannot
      // travel across them along the row.
      if (nearest.Holds(colour)) {
        cells[k] = {coverage[k], nearest.Of(colour, coverage[k])};
        continue;
      }
      int* error = &here[3 * (x + 1)];
      int wanted[3];
      const int channels[] = {colour.R, colour.G, colour.B};
      // The division drops fractions: between greys 66 and 74, a 70 that took 66 leaves 4, passes
      // 28 sixteenths right, and the next 70 wants 71 and takes 74.
      for (int c = 0; c < 3; ++c) wanted[c] = std::clamp(channels[c] + error[c] / 16, 0, 255);
      const uint8_t index =
          nearest.Of({static_cast<uint8_t>(wanted[0]), static_cast<uint8_t>(wanted[1]),
                      static_cast<uint8_t>(wanted[2])},
                     coverage[k]);
      cells[k] = {coverage[k], index};
      const TColor got = FilledColor(nearest.Palette()[index]);
      const int gotChannels[] = {got.R, got.G, got.B};
      for (int c = 0; c < 3; ++c) {
        // Measured from the clamped value, so error that would push a channel outside 0 to 255 is
        // not carried further.
        const int left = wanted[c] - gotChannels[c];
        error[3 + c] += 7 * left;
        // With the margin, slot x belongs to pixel x - 1, so the first and last pixels need no
        // bounds check.
        below[3 * x + c] += 3 * left;
        below[3 * (x + 1) + c] += 5 * left;
        below[3 * (x + 2) + c] += left;
      }
    }
    // The sums for the next row become current, and the used row must be zeroed or its error would
    // count again.
    std::swap(here, below);
    std::fill(below.begin(), below.end(), 0);
  }
}

}  // namespace

TNearestEntry::TNearestEntry(const TPalette& palette, const TEntryUses& uses)
    : palette_(palette), uses_(uses), held_(kColourWords, -1), shared_(kColourWords) {
  for (const TEntryCounts& counts : uses_.Image)
    for (std::size_t i = 0; i < counts.size(); ++i) imageUses_[i] += counts[i];
  for (int i = 0; i < static_cast<int>(palette_.size()); ++i) {
    int16_t& held = held_[palette_[i]];
    // Entries come in ascending order, so the first to claim a word is its lowest.
    if (held >= 0)
      shared_[palette_[i]] = true;
    else
      held = static_cast<int16_t>(i);
  }
}

bool TNearestEntry::Holds(TColor colour) const {
  return held_[ColourWordOf(colour.R, colour.G, colour.B)] >= 0;
}

uint8_t TNearestEntry::Preferred(RGB565 word, uint8_t coverage) {
  // Bit 24 keeps these keys apart from the plain 24-bit colour keys that Of puts in the same map.
  const uint32_t key = 1u << 24 | uint32_t{coverage} << 16 | word;
  if (const auto it = known_.find(key); it != known_.end()) return it->second;
  const TEntryCounts& at = uses_.Image[std::min(coverage, kOpaqueAlpha)];
  // Lowest first, so that a later entry wins only by being used more.
  std::size_t best = static_cast<std::size_t>(held_[word]);
  for (std::size_t i = best + 1; i < palette_.size(); ++i) {
    if (palette_[i] != word) continue;
    // Use at this coverage outranks use at any other: one use at 20 beats eight at 8 for a pixel
    // of coverage 20.
    if (std::tuple(at[i], imageUses_[i], uses_.Sprite[i]) >
        std::tuple(at[best], imageUses_[best], uses_.Sprite[best]))
      best = i;
  }
  known_.emplace(key, static_cast<uint8_t>(best));
  return static_cast<uint8_t>(best);
}

uint8_t TNearestEntry::Of(TColor want, uint8_t coverage) {
  const RGB565 word = ColourWordOf(want.R, want.G, want.B);
  // Must precede the held_ lookup, which would give the lowest entry whatever the uses say.
  if (shared_[word]) return Preferred(word, coverage);
  if (held_[word] >= 0) return static_cast<uint8_t>(held_[word]);
  // Keyed by the full colour, not its word, because two colours of one word can have different
  // nearest entries. Coverage plays no part in the distance, so it is left out.
  const uint32_t key = uint32_t{want.R} << 16 | uint32_t{want.G} << 8 | want.B;
  if (const auto it = known_.find(key); it != known_.end()) return it->second;
  int best = 0, bestDistance = INT_MAX;
  for (int i = 0; i < static_cast<int>(palette_.size()); ++i) {
    const TColor have = FilledColor(palette_[i]);
    const int red = want.R - have.R, green = want.G - have.G, blue = want.B - have.B;
    const int distance = red * red + green * green + blue * blue;
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  known_.emplace(key, static_cast<uint8_t>(best));
  return static_cast<uint8_t>(best);
}

void MatchToPalette(const std::vector<TColor>& colours, const std::vector<uint8_t>& coverage,
                    int width, bool dither, TNearestEntry& nearest, std::vector<TWasCell>& cells) {
  if (dither) {
    DiffuseOntoPalette(colours, coverage, width, nearest, cells);
    return;
  }
  for (std::size_t k = 0; k < colours.size(); ++k)
    if (coverage[k] != 0) cells[k] = {coverage[k], nearest.Of(colours[k], coverage[k])};
}
