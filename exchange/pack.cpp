/*
 * Rebuilds sprite images from canvas-sized pictures and encodes them into a checked sprite file.
 * RebuildImage works on one slot at a time; its results, one per slot in the manifest's order, go
 * to PackedFile, which encodes them through PackedBytes and then has CheckLoads load the bytes and
 * derive a manifest from them.
 */
#include "exchange/pack.h"

#include <algorithm>
#include <climits>

#include "exchange/export_pixels.h"
#include "exchange/pack_layout.h"
#include "exchange/unpack.h"
#include "platform/error.h"
#include "sprite/was_encoder.h"

namespace {

TBox Union(const TBox& a, const TBox& b) {
  // An empty box must not take part: its position, such as (0, 0) for a missing slot, would
  // stretch the result to reach it.
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  const int64_t left = std::min(a.X, b.X), top = std::min(a.Y, b.Y);
  const int64_t right = std::max(a.X + a.Width, b.X + b.Width);
  const int64_t bottom = std::max(a.Y + a.Height, b.Y + b.Height);
  return {left, top, right - left, bottom - top};
}

// Key points are worked out in 64 bits and narrowed only here, so an overflow becomes an error
// that names the image's file.
int32_t Checked32(int64_t value, const TManifestImage& entry) {
  if (value < INT32_MIN || value > INT32_MAX)
    throw Exception(entry.File + ": the key point would lie out of range");
  return static_cast<int32_t>(value);
}

}  // namespace

std::optional<TWasImage> RebuildImage(const TRaster32& picture, const TManifest& manifest,
                                      const TManifestImage& entry,
                                      const std::optional<TBaseImage>& base, TNearestEntry& nearest,
                                      std::atomic<int64_t>& cellsLeft, bool dither) {
  const TBox given = entry.Missing ? TBox{} : TBox{entry.X, entry.Y, entry.Width, entry.Height};
  const TBox drawn = DrawnBox(picture);
  if (entry.Missing && drawn.Empty()) return std::nullopt;
  const TBox rect = Union(given, drawn);
  // Only an image that is present but has no pixels gets here; its key point and size pass through
  // unchanged.
  if (rect.Empty()) return TWasImage{entry.KeyX, entry.KeyY, entry.Width, entry.Height, {}};
  // fetch_sub gives the value before the subtraction: with 100 cells left, an 8 x 10 image leaves
  // 20, and a second one sees 20 and is refused.
  if (cellsLeft.fetch_sub(rect.Width * rect.Height) < rect.Width * rect.Height)
    throw Exception(entry.File + ": the images would hold more pixels than a sprite file loads");
  // The key point stays on the same canvas point; a missing slot's on the canvas's key point.
  const int64_t keyX = entry.Missing ? manifest.CanvasKeyX() : entry.X + entry.KeyX;
  const int64_t keyY = entry.Missing ? manifest.CanvasKeyY() : entry.Y + entry.KeyY;
  // An image at X 10 with KeyX 4 has its key at canvas 14; if drawing stretches it left to 7, KeyX
  // becomes 7.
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
  std::vector<TColor> colours(count);
  std::vector<uint8_t> coverage(count);
  // k advances in the inner loop's header, so the continue below keeps it in step with pixel.
  std::size_t k = 0;
  for (int64_t y = rect.Y; y < rect.Y + rect.Height; ++y) {
    const uint8_t* pixel = picture.Pixel(static_cast<int>(rect.X), static_cast<int>(y));
    for (int64_t x = rect.X; x < rect.X + rect.Width; ++x, pixel += 4, ++k) {
      if (baseRect.Holds(x, y)) {
        const TWasCell was = base->Image.Cells[static_cast<std::size_t>(
            (y - baseRect.Y) * baseRect.Width + (x - baseRect.X))];
        // The comparison is on exported pixels, so an untouched pixel gets back its very cell even
        // where another cell would look the same.
        if (ExportedPixel(was, base->Palette) ==
            std::array<uint8_t, 4>{pixel[0], pixel[1], pixel[2], pixel[3]}) {
          image.Cells[k] = was;
          continue;
        }
      }
      coverage[k] = CoverageOf(pixel[3]);
      colours[k] = {pixel[2], pixel[1], pixel[0]};
    }
  }
  MatchToPalette(colours, coverage, image.Width, dither, nearest, image.Cells);
  return image;
}

TEntryUses EntryUsesOf(const TManifest& manifest, std::size_t number, const TWasFile* base,
                       const TEntryCounts& baseCounts) {
  // A base takes precedence over the manifest's record; number must mean the same slot in both.
  if (base) return {CoverageCountsOf(base->GetImages()[number]), baseCounts};
  const TManifestImage& entry = manifest.Images[number];
  if (!manifest.EntryUses || !entry.Entries) return {};
  return {CountsOfSets(*entry.Entries), *manifest.EntryUses};
}

bool SameImage(const TWasImage& a, const TWasImage& b) {
  // Cells are compared decoded, so images whose records use different run codes can still be
  // equal.
  return a.KeyX == b.KeyX && a.KeyY == b.KeyY && a.Width == b.Width && a.Height == b.Height &&
         a.Cells == b.Cells;
}

std::vector<uint8_t> PackedBytes(const TManifest& manifest,
                                 const std::vector<std::optional<TWasImage>>& images,
                                 const TWasFile* base) {
  return base ? PackedOverBase(
                    EncodeWasHead(manifest.Header, manifest.ExtraHeader, manifest.Palette), images,
                    *base)
              : EncodeWas({manifest.Header, manifest.ExtraHeader, manifest.Palette, images});
}

std::vector<uint8_t> PackedFile(const TManifest& manifest,
                                const std::vector<std::optional<TWasImage>>& images,
                                const TWasFile* base) {
  std::vector<uint8_t> bytes = PackedBytes(manifest, images, base);
  CheckLoads(bytes);
  return bytes;
}

void CheckLoads(std::span<const uint8_t> bytes) {
  // Declared outside the try blocks because the second step unpacks what the first loaded.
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
