/*
 * Chooses a palette index for each drawn pixel, on its own or with the colour error spread to its
 * neighbours. MatchToPalette picks the way, and both ways ask TNearestEntry, which searches the
 * palette once for a word and then answers from its table. A lookup can write to that table, so
 * threads must not share one TNearestEntry without a lock. The caller sizes coverage and cells to
 * match colours.
 */
#include "exchange/palette_match.h"

#include <algorithm>
#include <climits>

#include "exchange/export_pixels.h"

namespace {

void DiffuseOntoPalette(const std::vector<RGB565>& colours, const std::vector<uint8_t>& coverage,
                        int width, TNearestEntry& nearest, std::vector<TWasCell>& cells) {
  // Error in 16ths for the pixels of this row and the next, red, green and blue, one pixel of
  // margin on either side.
  const std::size_t stride = 3 * (static_cast<std::size_t>(width) + 2);
  std::vector<int> here(stride), below(stride);
  // width must be above 0 when there are pixels, or row * width would never reach the end.
  for (std::size_t row = 0; row * width < colours.size(); ++row) {
    for (int x = 0; x < width; ++x) {
      const std::size_t k = row * width + x;
      // Error that reached an undrawn pixel is dropped here and does not travel across the gap.
      if (coverage[k] == 0) continue;
      const TColor colour = FilledColor(colours[k]);
      if (const uint8_t held = nearest.Of(colours[k]); nearest.Palette()[held] == colours[k]) {
        cells[k] = {coverage[k], held};
        continue;
      }
      int* error = &here[3 * (x + 1)];
      int wanted[3];
      const int channels[] = {colour.R, colour.G, colour.B};
      // Clamping comes before the new error is measured, so error that no channel value could
      // express does not pile up. A channel of 250 with 160 sixteenths waiting wants 260 and gets
      // 255.
      for (int c = 0; c < 3; ++c) wanted[c] = std::clamp(channels[c] + error[c] / 16, 0, 255);
      const uint8_t index =
          nearest.Of(ColourWordOf(static_cast<uint8_t>(wanted[0]), static_cast<uint8_t>(wanted[1]),
                                  static_cast<uint8_t>(wanted[2])));
      cells[k] = {coverage[k], index};
      const TColor got = FilledColor(nearest.Palette()[index]);
      const int gotChannels[] = {got.R, got.G, got.B};
      for (int c = 0; c < 3; ++c) {
        // The shares 7, 3, 5 and 1 add up to 16, and the division waits until the error is used,
        // so nothing is rounded away here. A difference of 24 leaves 168 for the right neighbour,
        // which adds 168 / 16 = 10 there. At the row's ends the shares fall into the margin, which
        // is not read.
        const int left = wanted[c] - gotChannels[c];
        error[3 + c] += 7 * left;
        below[3 * x + c] += 3 * left;
        below[3 * (x + 1) + c] += 5 * left;
        below[3 * (x + 2) + c] += left;
      }
    }
    // The next row's error becomes the current one, and the used buffer must be cleared before it
    // collects again.
    std::swap(here, below);
    std::fill(below.begin(), below.end(), 0);
  }
}

}  // namespace

TNearestEntry::TNearestEntry(const TPalette& palette)
    : palette_(palette), known_(kColourWords, -1) {}

uint8_t TNearestEntry::Of(RGB565 colour) {
  int16_t& known = known_[colour];
  if (known >= 0) return static_cast<uint8_t>(known);
  const TColor want = FilledColor(colour);
  int best = 0, bestDistance = INT_MAX;
  // An exact match ends the search early, and the strict comparison below keeps the lowest index
  // among equal distances.
  for (int i = 0; i < static_cast<int>(palette_.size()) && bestDistance > 0; ++i) {
    const TColor have = FilledColor(palette_[i]);
    const int red = want.R - have.R, green = want.G - have.G, blue = want.B - have.B;
    const int distance = red * red + green * green + blue * blue;
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  known = static_cast<int16_t>(best);
  return static_cast<uint8_t>(best);
}

void MatchToPalette(const std::vector<RGB565>& colours, const std::vector<uint8_t>& coverage,
                    int width, bool dither, TNearestEntry& nearest, std::vector<TWasCell>& cells) {
  if (dither) {
    DiffuseOntoPalette(colours, coverage, width, nearest, cells);
    return;
  }
  for (std::size_t k = 0; k < colours.size(); ++k)
    if (coverage[k] != 0) cells[k] = {coverage[k], nearest.Of(colours[k])};
}
