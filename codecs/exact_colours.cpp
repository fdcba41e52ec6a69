/*
 * Keeps colours in two views that must agree, a hash table from colour to entry and a list from
 * entry to colour; Add, Swap and Sort change the list and then write the moved entries back
 * through Find.
 */
#include "codecs/exact_colours.h"

#include <algorithm>
#include <utility>

namespace {

// Colour 0 is valid, so a taken slot needs a bit above the colour's 32.
constexpr uint64_t kUsed = uint64_t{1} << 32;

}  // namespace

TExactColours::TExactColours(std::size_t limit) : limit_(std::min(limit, kMaxLimit)) {}

std::size_t TExactColours::Find(uint32_t colour) const {
  // Fibonacci hashing spreads the colours of a ramp over the table.
  std::size_t slot = (colour * 2654435769u) >> 22;
  // The shift by 22 leaves a 10-bit slot, 0 to 1023, which fits only this table size.
  static_assert(kSlots == std::size_t{1} << 10);
  while (slots_[slot] != 0 && slots_[slot] != (colour | kUsed)) slot = (slot + 1) % kSlots;
  return slot;
}

bool TExactColours::Add(uint32_t colour) {
  if (tooMany_) return false;
  const std::size_t slot = Find(colour);
  if (slots_[slot] != 0) return false;
  if (colours_.size() == limit_) {
    tooMany_ = true;
    return false;
  }
  slots_[slot] = colour | kUsed;
  entries_[slot] = static_cast<uint8_t>(colours_.size());
  colours_.push_back(colour);
  return true;
}

void TExactColours::Swap(std::size_t a, std::size_t b) {
  std::swap(colours_[a], colours_[b]);
  entries_[Find(colours_[a])] = static_cast<uint8_t>(a);
  entries_[Find(colours_[b])] = static_cast<uint8_t>(b);
}

void TExactColours::Sort() {
  std::sort(colours_.begin(), colours_.end());
  for (std::size_t i = 0; i < colours_.size(); ++i)
    entries_[Find(colours_[i])] = static_cast<uint8_t>(i);
}
