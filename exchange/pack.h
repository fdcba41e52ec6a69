#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "exchange/manifest.h"
#include "exchange/palette_match.h"
#include "raster/raster.h"
#include "sprite/was.h"

// The image an unpacked image came from, with the palette it was drawn with.
struct TBaseImage {
  const TWasImage& Image;
  const TPalette& Palette;
};

// Image entry of manifest back from its canvas-sized picture. Its rectangle grows to hold every
// drawn pixel (coverage above 0), its key point following; a missing slot with nothing drawn
// stays missing (nullopt), one with drawn pixels becomes an image of just those. A pixel that
// shows what base drew there keeps base's cell; every other pixel takes its coverage and the
// palette entry that MatchToPalette gives it with nearest. The image's cells are taken from
// cellsLeft; an image that needs more is refused.
std::optional<TWasImage> RebuildImage(const TRaster32& picture, const TManifest& manifest,
                                      const TManifestImage& entry,
                                      const std::optional<TBaseImage>& base, TNearestEntry& nearest,
                                      std::atomic<int64_t>& cellsLeft, bool dither);

// The entries that image number of manifest prefers among entries of one colour: with base,
// those its image uses (baseCounts being SpriteEntryCounts of base); else those unpack recorded
// in the manifest, if it did.
TEntryUses EntryUsesOf(const TManifest& manifest, std::size_t number, const TWasFile* base,
                       const TEntryCounts& baseCounts);

// Whether two images have the same key point, size and cells.
bool SameImage(const TWasImage& a, const TWasImage& b);

// Raises an error, with the loader's or unpack's message, unless bytes load as a sprite file
// that unpack takes.
void CheckLoads(std::span<const uint8_t> bytes);

// The sprite file of manifest and its rebuilt images, with the manifest's header, extra bytes and
// palette. Without base it is encoded whole; with base it is laid out as PackedOverBase tells.
std::vector<uint8_t> PackedBytes(const TManifest& manifest,
                                 const std::vector<std::optional<TWasImage>>& images,
                                 const TWasFile* base);

// PackedBytes, checked to load (CheckLoads).
std::vector<uint8_t> PackedFile(const TManifest& manifest,
                                const std::vector<std::optional<TWasImage>>& images,
                                const TWasFile* base);
