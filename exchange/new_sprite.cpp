/*
 * Turns drawn frames into one sprite source for the encoder. CutFrame trims a frame to its drawn
 * box; SpriteFromFrames then settles a single palette over all the cuts before it matches any
 * pixel, since every image indexes that one palette. The exact set of drawn words is tried first,
 * and the histogram is built only when that set overflows.
 */
#include "exchange/new_sprite.h"

#include <optional>

#include "codecs/exact_colours.h"
#include "exchange/export_pixels.h"
#include "exchange/palette_match.h"
#include "exchange/quantise.h"

namespace {

RGB565 WordOf(TColor colour) { return ColourWordOf(colour.R, colour.G, colour.B); }

// The colour words of every drawn pixel, by how many pixels have them.
std::vector<uint32_t> Histogram(const std::vector<TFrameCut>& cuts) {
  std::vector<uint32_t> counts(kColourWords, 0);
  // A count stops at UINT32_MAX, as wrapping to 0 would make the commonest word look unused.
  for (const TFrameCut& cut : cuts)
    for (std::size_t i = 0; i < cut.Colours.size(); ++i)
      if (uint32_t& count = counts[WordOf(cut.Colours[i])];
          cut.Coverage[i] != 0 && count < UINT32_MAX)
        ++count;
  return counts;
}

// The words of every drawn pixel, in increasing order, when there are at most 256 of them.
std::optional<TPalette> ExactPalette(const std::vector<TFrameCut>& cuts) {
  TExactColours exact(std::tuple_size_v<TPalette>);
  for (const TFrameCut& cut : cuts)
    for (std::size_t i = 0; i < cut.Colours.size() && !exact.TooMany(); ++i)
      if (cut.Coverage[i] != 0) exact.Add(WordOf(cut.Colours[i]));
  if (exact.TooMany()) return std::nullopt;
  exact.Sort();
  // Entries past the last colour found stay 0.
  TPalette palette{};
  for (std::size_t i = 0; i < exact.Colours().size(); ++i)
    palette[i] = static_cast<RGB565>(exact.Colours()[i]);
  return palette;
}

}  // namespace

TFrameCut CutFrame(const TRaster32& frame) {
  TFrameCut cut{DrawnBox(frame), {}, {}};
  const TBox& box = cut.Box;
  for (int y = static_cast<int>(box.Y); y < box.Y + box.Height; ++y)
    for (int x = static_cast<int>(box.X); x < box.X + box.Width; ++x) {
      const uint8_t* pixel = frame.Pixel(x, y);
      // Pixels lie in memory as blue, green, red, alpha, so the channels are swapped here.
      cut.Colours.push_back({pixel[2], pixel[1], pixel[0]});
      cut.Coverage.push_back(CoverageOf(pixel[3]));
    }
  return cut;
}

TWasSource SpriteFromFrames(const std::vector<TFrameCut>& cuts, const TWasHeader& header,
                            bool dither) {
  std::optional<TPalette> palette = ExactPalette(cuts);
  if (!palette) palette = QuantisedPalette(Histogram(cuts));
  TNearestEntry nearest(*palette);
  TWasSource source{header, {}, *palette, {}};
  for (const TFrameCut& cut : cuts) {
    const TBox& box = cut.Box;
    if (box.Empty()) {
      // The slot is still filled, so that later images keep their places.
      source.Images.push_back(std::nullopt);
      continue;
    }
    // With the header's key at (5, 7) and a cut starting at (2, 1), the image's key becomes (3,
    // 6).
    TWasImage image{static_cast<int32_t>(header.KeyX - box.X),
                    static_cast<int32_t>(header.KeyY - box.Y), static_cast<int32_t>(box.Width),
                    static_cast<int32_t>(box.Height), std::vector<TWasCell>(cut.Coverage.size())};
    MatchToPalette(cut.Colours, cut.Coverage, image.Width, dither, nearest, image.Cells);
    source.Images.push_back(std::move(image));
  }
  return source;
}
