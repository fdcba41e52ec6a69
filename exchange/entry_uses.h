#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <map>

#include "sprite/was.h"

// Which palette entries a sprite's images draw with, so that a colour the palette holds in
// several entries goes back into the entry it was drawn with.

// How many drawn cells (coverage above 0) use each palette entry.
using TEntryCounts = std::array<uint64_t, 256>;
// A set of palette entries.
using TEntrySet = std::bitset<256>;
// Counts by coverage (0 to kOpaqueAlpha).
using TCoverageCounts = std::array<TEntryCounts, kOpaqueAlpha + 1>;
// Sets by coverage, for the coverages drawn only.
using TDrawingEntries = std::map<uint8_t, TEntrySet>;

// What decides among entries of the same colour: the one the image uses most at the pixel's
// coverage, then at any coverage, then the one the sprite uses most, then the lowest.
struct TEntryUses {
  TCoverageCounts Image{};
  TEntryCounts Sprite{};
};

TCoverageCounts CoverageCountsOf(const TWasImage& image);
// The cells of every image, at any coverage.
TEntryCounts SpriteEntryCounts(const TWasFile& document);

// For each coverage and each colour of palette that image draws with at that coverage, the
// entry it uses most there (the lowest among equals).
TDrawingEntries DrawingEntries(const TWasImage& image, const TPalette& palette);

// Counts for one image from its drawing entries: each counts once.
TCoverageCounts CountsOfSets(const TDrawingEntries& entries);
