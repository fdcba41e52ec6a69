#include "codecs/png_colours.h"

#include "raster/pixel_word.h"

namespace {

bool IsOpaque(uint32_t bgra) { return AlphaOf(bgra) == 255; }
bool IsGrey(uint32_t bgra) { return GreenOf(bgra) == BlueOf(bgra) && RedOf(bgra) == BlueOf(bgra); }

}  // namespace

void TPngColours::Insert(uint32_t bgra) {
  grey_ = grey_ && IsGrey(bgra);
  opaque_ = opaque_ && IsOpaque(bgra);
  if (!exact_.Add(bgra) || IsOpaque(bgra)) return;
  // The first opaque entry moves to the end, and the new colour takes its place.
  exact_.Swap(static_cast<std::size_t>(translucent_++), exact_.Colours().size() - 1);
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
  if (other.exact_.TooMany()) exact_.MarkTooMany();
  for (uint32_t bgra : other.Palette()) Insert(bgra);
}

TPngColourType TPngColours::Type() const {
  // An opaque grey image of more levels than a 4-bit palette holds is as small without one.
  constexpr std::size_t kMaxPackedEntries = 16;
  if (grey_ && opaque_ && (exact_.TooMany() || Palette().size() > kMaxPackedEntries))
    return TPngColourType::Grey;
  if (!exact_.TooMany()) return TPngColourType::Indexed;
  if (grey_) return TPngColourType::GreyAlpha;
  return opaque_ ? TPngColourType::Rgb : TPngColourType::Rgba;
}
