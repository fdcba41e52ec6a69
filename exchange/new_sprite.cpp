#include "exchange/new_sprite.h"

#include <algorithm>

#include "exchange/export_pixels.h"
#include "exchange/pack.h"
#include "exchange/quantise.h"

namespace {

constexpr std::size_t kPaletteSize = 256;

// The colour words of every drawn pixel, by how many pixels have them.
std::vector<uint32_t> Histogram(const std::vector<TFrameCut>& cuts) {
  std::vector<uint32_t> counts(kColourWords, 0);
  for (const TFrameCut& cut : cuts)
    for (std::size_t i = 0; i < cut.Colours.size(); ++i)
      if (cut.Coverage[i] != 0 && counts[cut.Colours[i]] < UINT32_MAX) ++counts[cut.Colours[i]];
  return counts;
}

// The words present, in increasing order, when there are at most 256 of them.
std::optional<TPalette> ExactPalette(const std::vector<uint32_t>& counts) {
  TPalette palette{};
  std::size_t used = 0;
  for (std::size_t word = 0; word < kColourWords; ++word) {
    if (counts[word] == 0) continue;
    if (used == kPaletteSize) return std::nullopt;
    palette[used++] = static_cast<RGB565>(word);
  }
  return palette;
}

TWasImage ImageOf(const TFrameCut& cut, const TWasHeader& header,
                  const std::vector<uint8_t>& indices) {
  const TBox& box = cut.Box;
  TWasImage image{static_cast<int32_t>(header.KeyX - box.X),
                  static_cast<int32_t>(header.KeyY - box.Y),
                  static_cast<int32_t>(box.Width),
                  static_cast<int32_t>(box.Height),
                  {}};
  image.Cells.resize(cut.Coverage.size());
  for (std::size_t i = 0; i < image.Cells.size(); ++i)
    if (cut.Coverage[i] != 0) image.Cells[i] = {cut.Coverage[i], indices[i]};
  return image;
}

}  // namespace

TFrameCut CutFrame(const TRaster32& frame) {
  TFrameCut cut{DrawnBox(frame), {}, {}};
  const TBox& box = cut.Box;
  for (int y = static_cast<int>(box.Y); y < box.Y + box.Height; ++y)
    for (int x = static_cast<int>(box.X); x < box.X + box.Width; ++x) {
      const uint8_t* pixel = frame.Pixel(x, y);
      cut.Colours.push_back(ColourWordOf(pixel[2], pixel[1], pixel[0]));
      cut.Coverage.push_back(CoverageOf(pixel[3]));
    }
  return cut;
}

TWasSource SpriteFromFrames(const std::vector<TFrameCut>& cuts, const TWasHeader& header,
                            bool dither) {
  const std::vector<uint32_t> counts = Histogram(cuts);
  std::optional<TPalette> palette = ExactPalette(counts);
  std::optional<TQuantiser> quantiser;
  std::vector<std::vector<uint8_t>> indices(cuts.size());
  if (!palette) {
    quantiser.emplace(counts);
    if (dither)
      for (std::size_t i = 0; i < cuts.size(); ++i)
        if (!cuts[i].Box.Empty())
          indices[i] = quantiser->Dithered({cuts[i].Colours, cuts[i].Coverage,
                                            static_cast<int>(cuts[i].Box.Width),
                                            static_cast<int>(cuts[i].Box.Height)});
    // Remapping refines the palette, so it is taken after.
    palette = quantiser->Palette();
  }
  TNearestEntry nearest(*palette);
  TWasSource source{header, {}, *palette, {}};
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    const TFrameCut& cut = cuts[i];
    if (cut.Box.Empty()) {
      source.Images.push_back(std::nullopt);
      continue;
    }
    if (indices[i].empty()) {
      indices[i].resize(cut.Colours.size());
      std::transform(cut.Colours.begin(), cut.Colours.end(), indices[i].begin(),
                     [&](RGB565 colour) { return nearest.Of(colour); });
    }
    source.Images.push_back(ImageOf(cut, header, indices[i]));
  }
  return source;
}
