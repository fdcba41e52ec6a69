/*
 * Checks an edited picture on the canvas against what the base image drew there, or against the
 * palette colours its packed cells took, and words a warning when the difference is large. Both
 * checks read the base through BasePixel, and both return nullopt below their thresholds. The
 * palette check needs the image already built from the picture, since it reads the chosen entries
 * from its cells.
 */
#include "exchange/pack_warnings.h"

#include <cstdio>
#include <cstdlib>

#include "exchange/export_pixels.h"

namespace {

// Applies to the pixels that base left transparent, not to the opaque ones among them: 16
// transparent with 8 opaque is enough to warn.
constexpr int64_t kFewestDroppedAlpha = 16;
// The mean error a channel above which colours were squeezed into the palette; rounding to
// RGB565 alone gives about 2.
constexpr double kMostPaletteError = 12;

// base's exported pixel at (x, y) of the canvas, where unpack drew it at entry's place; all
// zero outside it.
std::array<uint8_t, 4> BasePixel(const TManifestImage& entry, const TBaseImage& base, int64_t x,
                                 int64_t y) {
  const TBox rect{entry.X, entry.Y, base.Image.Width, base.Image.Height};
  // Must come before the indexing below, since Cells covers only the image's own rectangle. For a
  // missing entry the whole canvas counts as transparent.
  if (entry.Missing || !rect.Holds(x, y)) return {0, 0, 0, 0};
  return ExportedPixel(
      base.Image.Cells[static_cast<std::size_t>((y - rect.Y) * rect.Width + (x - rect.X))],
      base.Palette);
}

}  // namespace

std::optional<std::string> AlphaDroppedWarning(const TRaster32& picture,
                                               const TManifestImage& entry,
                                               const TBaseImage& base) {
  int64_t transparent = 0, opaque = 0;
  for (int y = 0; y < picture.Height(); ++y) {
    const uint8_t* pixel = picture.ScanLine(y);
    for (int x = 0; x < picture.Width(); ++x, pixel += 4)
      if (BasePixel(entry, base, x, y)[3] == 0) {
        ++transparent;
        opaque += pixel[3] == 255;
      }
  }
  if (transparent < kFewestDroppedAlpha || 2 * opaque < transparent) return std::nullopt;
  return std::to_string(opaque) + " of the " + std::to_string(transparent) +
         " pixels that the unpack left transparent are opaque: the editor may have dropped the "
         "alpha channel (export the PNG file with alpha)";
}

std::optional<std::string> PaletteErrorWarning(const TRaster32& picture, const TManifest& manifest,
                                               const TManifestImage& entry,
                                               const std::optional<TBaseImage>& base,
                                               const TWasImage& image) {
  // Where RebuildImage placed the image: by its key point on the entry's canvas key point.
  const int64_t left =
      (entry.Missing ? manifest.CanvasKeyX() : entry.X + entry.KeyX) - int64_t{image.KeyX};
  // An entry at 1 with its key point at 3 has it at 4 on the canvas; an image grown to key point 4
  // then starts at 0.
  const int64_t top =
      (entry.Missing ? manifest.CanvasKeyY() : entry.Y + entry.KeyY) - int64_t{image.KeyY};
  int64_t pixels = 0, error = 0;
  for (int32_t y = 0; y < image.Height; ++y)
    for (int32_t x = 0; x < image.Width; ++x) {
      const int64_t canvasX = left + x, canvasY = top + y;
      // An image without pixels may lie off the canvas.
      if (!TBox{0, 0, picture.Width(), picture.Height()}.Holds(canvasX, canvasY)) continue;
      const uint8_t* pixel = picture.Pixel(static_cast<int>(canvasX), static_cast<int>(canvasY));
      if (CoverageOf(pixel[3]) == 0) continue;
      // Alpha must match too. Leaving unchanged pixels out keeps a small edit from being averaged
      // away by the untouched rest.
      if (base && BasePixel(entry, *base, canvasX, canvasY) ==
                      std::array<uint8_t, 4>{pixel[0], pixel[1], pixel[2], pixel[3]})
        continue;
      const auto taken = ExportedPixel(image.Cells[static_cast<std::size_t>(y) * image.Width + x],
                                       manifest.Palette);
      for (int channel = 0; channel < 3; ++channel)
        error += std::abs(taken[channel] - pixel[channel]);
      ++pixels;
    }
  // error sums three channels, hence the 3: 100 pixels warn above 3600, so a mean of exactly 12
  // passes. Returning on 0 pixels also guards the division below.
  if (pixels == 0 || error <= kMostPaletteError * 3 * pixels) return std::nullopt;
  char mean[32];
  std::snprintf(mean, sizeof mean, "%.1f", double(error) / (3 * pixels));
  return std::to_string(pixels) + " pixels took the sprite's palette entries " + mean +
         " a channel away from their colours on average: for new art, 'wastool pack --grid' "
         "makes a palette of the art's own colours";
}
