#include "codecs/png_colours.h"

#include "platform/pixel_word.h"

namespace {

constexpr uint64_t kUsed = uint64_t{1} << 32;

bool IsOpaque(uint32_t bgra) { return AlphaOf(bgra) == 255; }
bool IsGrey(uint32_t bgra) { return GreenOf(bgra) == BlueOf(bgra) && RedOf(bgra) == BlueOf(bgra); }

}  // namespace

std::size_t TPngColours::Find(uint32_t bgra) const {
  // Fibonacci hashing spreads the colours of a ramp over the table.
  std::size_t slot = (bgra * 2654435769u) >> 22;
  static_assert(kSlots == std::size_t{1} << 10);
  while (slots_[slot] != 0 && slots_[slot] != (bgra | kUsed)) slot = (slot + 1) % kSlots;
  return slot;
}

void TPngColours::Insert(uint32_t bgra) {
  grey_ = grey_ && IsGrey(bgra);
  opaque_ = opaque_ && IsOpaque(bgra);
  if (tooMany_) return;
  const std::size_t slot = Find(bgra);
  if (slots_[slot] != 0) return;
  if (palette_.size() == kMaxPalette) {
    tooMany_ = true;
    return;
  }
  slots_[slot] = bgra | kUsed;
  auto entry = static_cast<uint8_t>(palette_.size());
  palette_.push_back(bgra);
  if (IsOpaque(bgra)) {
    entries_[slot] = entry;
    return;
  }
  // The first opaque entry moves to the end, and the new colour takes its place.
  const uint8_t first = static_cast<uint8_t>(translucent_++);
  if (first != entry) {
    palette_[entry] = palette_[first];
    entries_[Find(palette_[entry])] = entry;
    palette_[first] = bgra;
  }
  entries_[slot] = first;
}

void TPngColours::AddPixels(const uint8_t* pixels, int count, int channels) {
  uint32_t last = 0;
  bool any = false;
  for (int x = 0; x < count; ++x, pixels += channels) {
    const uint32_t bgra = ReadPixelWord(pixels, static_cast<std::size_t>(channels));
    // Neighbouring pixels are mostly the same colour.
    if (any && bgra == last) continue;
    Insert(bgra);
    last = bgra;
    any = true;
  }
}

void TPngColours::Merge(const TPngColours& other) {
  grey_ = grey_ && other.grey_;
  opaque_ = opaque_ && other.opaque_;
  tooMany_ = tooMany_ || other.tooMany_;
  for (uint32_t bgra : other.palette_) Insert(bgra);
}

TPngColourType TPngColours::Type() const {
  // An opaque grey image of more levels than a 4-bit palette holds is as small without one.
  constexpr std::size_t kMaxPackedEntries = 16;
  if (grey_ && opaque_ && (tooMany_ || palette_.size() > kMaxPackedEntries))
    return TPngColourType::Grey;
  if (!tooMany_) return TPngColourType::Indexed;
  if (grey_) return TPngColourType::GreyAlpha;
  return opaque_ ? TPngColourType::Rgb : TPngColourType::Rgba;
}
