#include "exchange/pack.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "exchange/export_pixels.h"
#include "exchange/pack_layout.h"
#include "exchange/unpack.h"
#include "platform/error.h"
#include "sprite/was_encoder.h"

namespace {

TBox Union(const TBox& a, const TBox& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  const int64_t left = std::min(a.X, b.X), top = std::min(a.Y, b.Y);
  const int64_t right = std::max(a.X + a.Width, b.X + b.Width);
  const int64_t bottom = std::max(a.Y + a.Height, b.Y + b.Height);
  return {left, top, right - left, bottom - top};
}

int32_t Checked32(int64_t value, const TManifestImage& entry) {
  if (value < INT32_MIN || value > INT32_MAX)
    throw Exception(entry.File + ": the key point would lie out of range");
  return static_cast<int32_t>(value);
}

// Floyd and Steinberg's error diffusion over palette: each pixel of coverage above 0, in rows of
// width, takes the entry nearest to its colour plus the error passed on to it, and passes its own
// error on to the pixels right of it and below. A colour the palette holds passes on nothing, so
// an image of palette colours alone comes out exactly.
void DiffuseOntoPalette(const std::vector<RGB565>& colours, const std::vector<uint8_t>& coverage,
                        int width, const TPalette& palette, TNearestEntry& nearest,
                        std::vector<TWasCell>& cells) {
  // Error in 16ths for the pixels of this row and the next, red, green and blue, one pixel of
  // margin on either side.
  const std::size_t stride = 3 * (static_cast<std::size_t>(width) + 2);
  std::vector<int> here(stride), below(stride);
  for (std::size_t row = 0; row * width < colours.size(); ++row) {
    for (int x = 0; x < width; ++x) {
      const std::size_t k = row * width + x;
      if (coverage[k] == 0) continue;
      const TColor colour = FilledColor(colours[k]);
      int* error = &here[3 * (x + 1)];
      int wanted[3];
      const int channels[] = {colour.R, colour.G, colour.B};
      for (int c = 0; c < 3; ++c) wanted[c] = std::clamp(channels[c] + error[c] / 16, 0, 255);
      const uint8_t index =
          nearest.Of(ColourWordOf(static_cast<uint8_t>(wanted[0]), static_cast<uint8_t>(wanted[1]),
                                  static_cast<uint8_t>(wanted[2])));
      cells[k] = {coverage[k], index};
      const TColor got = FilledColor(palette[index]);
      const int gotChannels[] = {got.R, got.G, got.B};
      for (int c = 0; c < 3; ++c) {
        const int left = wanted[c] - gotChannels[c];
        error[3 + c] += 7 * left;
        below[3 * x + c] += 3 * left;
        below[3 * (x + 1) + c] += 5 * left;
        below[3 * (x + 2) + c] += left;
      }
    }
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

std::optional<TWasImage> RebuildImage(const TRaster32& picture, const TManifest& manifest,
                                      const TManifestImage& entry,
                                      const std::optional<TBaseImage>& base, TNearestEntry& nearest,
                                      std::atomic<int64_t>& cellsLeft, bool dither) {
  const TBox given = entry.Missing ? TBox{} : TBox{entry.X, entry.Y, entry.Width, entry.Height};
  const TBox drawn = DrawnBox(picture);
  if (entry.Missing && drawn.Empty()) return std::nullopt;
  const TBox rect = Union(given, drawn);
  if (rect.Empty()) return TWasImage{entry.KeyX, entry.KeyY, entry.Width, entry.Height, {}};
  if (cellsLeft.fetch_sub(rect.Width * rect.Height) < rect.Width * rect.Height)
    throw Exception(entry.File + ": the images would hold more pixels than a sprite file loads");
  // The key point stays on the same canvas point; a missing slot's on the canvas's key point.
  const int64_t keyX = entry.Missing ? manifest.CanvasKeyX() : entry.X + entry.KeyX;
  const int64_t keyY = entry.Missing ? manifest.CanvasKeyY() : entry.Y + entry.KeyY;
  TWasImage image{Checked32(keyX - rect.X, entry),
                  Checked32(keyY - rect.Y, entry),
                  static_cast<int32_t>(rect.Width),
                  static_cast<int32_t>(rect.Height),
                  {}};
  image.Cells.resize(static_cast<std::size_t>(rect.Width * rect.Height));

  // Where unpack drew base's cells: at the entry's place, which edits of the header, the canvas
  // or the key points leave where it was.
  const TBox baseRect = base && !entry.Missing
                            ? TBox{entry.X, entry.Y, base->Image.Width, base->Image.Height}
                            : TBox{};
  // The colour words and coverage of the pixels that take a palette entry; 0 for the rest.
  const std::size_t count = image.Cells.size();
  std::vector<RGB565> colours(count);
  std::vector<uint8_t> coverage(count);
  std::size_t k = 0;
  for (int64_t y = rect.Y; y < rect.Y + rect.Height; ++y) {
    const uint8_t* pixel = picture.Pixel(static_cast<int>(rect.X), static_cast<int>(y));
    for (int64_t x = rect.X; x < rect.X + rect.Width; ++x, pixel += 4, ++k) {
      if (baseRect.Holds(x, y)) {
        const TWasCell was = base->Image.Cells[static_cast<std::size_t>(
            (y - baseRect.Y) * baseRect.Width + (x - baseRect.X))];
        if (ExportedPixel(was, base->Palette) ==
            std::array<uint8_t, 4>{pixel[0], pixel[1], pixel[2], pixel[3]}) {
          image.Cells[k] = was;
          continue;
        }
      }
      coverage[k] = CoverageOf(pixel[3]);
      colours[k] = ColourWordOf(pixel[2], pixel[1], pixel[0]);
    }
  }
  if (dither) {
    DiffuseOntoPalette(colours, coverage, image.Width, manifest.Palette, nearest, image.Cells);
  } else {
    for (k = 0; k < count; ++k)
      if (coverage[k] != 0) image.Cells[k] = {coverage[k], nearest.Of(colours[k])};
  }
  return image;
}

bool SameImage(const TWasImage& a, const TWasImage& b) {
  return a.KeyX == b.KeyX && a.KeyY == b.KeyY && a.Width == b.Width && a.Height == b.Height &&
         a.Cells == b.Cells;
}

std::vector<uint8_t> PackedFile(const TManifest& manifest,
                                const std::vector<std::optional<TWasImage>>& images,
                                const TWasFile* base) {
  const std::vector<uint8_t> bytes =
      base ? PackedOverBase(EncodeWasHead(manifest.Header, manifest.ExtraHeader, manifest.Palette),
                            images, *base)
           : EncodeWas({manifest.Header, manifest.ExtraHeader, manifest.Palette, images});
  CheckLoads(bytes);
  return bytes;
}

void CheckLoads(std::span<const uint8_t> bytes) {
  TWasFile check;
  try {
    check.LoadFromMemory(bytes, "");
  } catch (const Exception& error) {
    throw Exception(std::string("the packed file would not load: ") + error.what());
  }
  try {
    ManifestOf(check, "image");
  } catch (const Exception& error) {
    throw Exception(std::string("the packed file could not be unpacked again: ") + error.what());
  }
}
