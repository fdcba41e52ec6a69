#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "sprite/was.h"

// Which palette entries a sprite's images draw with, so that a colour the palette holds in
// several entries goes back into the entry it was drawn with.

// How many drawn cells (coverage above 0) use each palette entry.
using TEntryCounts = std::array<uint64_t, 256>;
// A set of palette entries.
using TEntrySet = std::bitset<256>;

// The entries to prefer for one image: among entries of the same colour, the one the image
// uses most, then the one the sprite uses most, then the lowest.
struct TEntryUses {
  TEntryCounts Image{};
  TEntryCounts Sprite{};
};

TEntryCounts EntryCountsOf(const TWasImage& image);
// The counts of every image added up.
TEntryCounts SpriteEntryCounts(const TWasFile& document);

// For each colour of palette that image draws with, the entry it uses most for it (the lowest
// among equals).
TEntrySet DrawingEntries(const TWasImage& image, const TPalette& palette);

// Uses for one image from its set of drawing entries: each counts once.
TEntryCounts CountsOfSet(const TEntrySet& entries);
