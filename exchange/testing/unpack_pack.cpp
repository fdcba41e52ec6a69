/*
 * Runs the steps of unpacking and packing in memory. Loaded turns bytes into a document,
 * UnpackedPictures draws its images on a manifest's canvas, and Packed rebuilds images from such
 * pictures and joins them into file bytes. The manifest ties the two halves together, since a
 * picture belongs to the manifest image of the same index.
 */
#include "exchange/testing/unpack_pack.h"

#include <atomic>
#include <optional>

#include "exchange/pack.h"
#include "exchange/palette_match.h"
#include "sprite/was_draw.h"

namespace exchange_test {

std::unique_ptr<TWasFile> Loaded(std::span<const uint8_t> bytes, const std::string& path) {
  auto document = std::make_unique<TWasFile>();
  document->LoadFromMemory(bytes, path);
  return document;
}

TRaster32 UnpackedPicture(const TWasFile& document, const TManifest& manifest, int number) {
  TRaster32 canvas(manifest.CanvasWidth, manifest.CanvasHeight);
  DrawFrameRGBA(document, number, manifest.CanvasKeyX(), manifest.CanvasKeyY(), canvas);
  return canvas;
}

std::vector<TRaster32> UnpackedPictures(const TWasFile& document, const TManifest& manifest) {
  std::vector<TRaster32> pictures;
  for (std::size_t i = 0; i < manifest.Images.size(); ++i)
    pictures.push_back(UnpackedPicture(document, manifest, static_cast<int>(i)));
  return pictures;
}

std::vector<uint8_t> Packed(const TManifest& manifest, const std::vector<TRaster32>& pictures,
                            const TWasFile* base, bool dither) {
  TPalette basePalette{};
  if (base) base->GetPalette(basePalette);
  const std::vector<bool> baseMissing = base ? MissingSlots(*base) : std::vector<bool>();
  const TEntryCounts baseCounts = base ? SpriteEntryCounts(*base) : TEntryCounts{};
  // Declared outside the loop so that one counter serves all the images, rather than a fresh
  // kMaxTotalCells for each.
  std::atomic<int64_t> cellsLeft = kMaxTotalCells;
  std::vector<std::optional<TWasImage>> images;
  for (std::size_t i = 0; i < manifest.Images.size(); ++i) {
    std::optional<TBaseImage> was;
    // Stays empty without a base, and also where the base's own slot is missing.
    if (base && !baseMissing[i]) was.emplace(TBaseImage{base->GetImages()[i], basePalette});
    TNearestEntry nearest(manifest.Palette, EntryUsesOf(manifest, i, base, baseCounts));
    // Pictures are matched by index, so there must be at least one for each manifest image.
    images.push_back(
        RebuildImage(pictures[i], manifest, manifest.Images[i], was, nearest, cellsLeft, dither));
  }
  return PackedFile(manifest, images, base);
}

TManifest WithoutEntries(TManifest manifest) {
  // The manifest was taken by value, so the caller's keeps its entries.
  manifest.EntryUses.reset();
  for (TManifestImage& image : manifest.Images) image.Entries.reset();
  return manifest;
}

}  // namespace exchange_test
