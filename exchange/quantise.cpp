#include "exchange/quantise.h"

#include <libimagequant.h>

#include <string>

#include "exchange/export_pixels.h"
#include "platform/error.h"

namespace {

constexpr int kMaxColours = 256;

void Check(liq_error error, const char* step) {
  if (error != LIQ_OK)
    throw Exception(std::string("the colour quantiser failed to ") + step + " (error " +
                    std::to_string(error) + ")");
}

liq_color OpaqueColour(RGB565 word) {
  const TColor colour = FilledColor(word);
  return {colour.R, colour.G, colour.B, 255};
}

// An image handed to libimagequant, with the pixels it reads from.
class TLiqImage {
 public:
  TLiqImage(liq_attr* attr, const TQuantiserImage& image)
      : pixels_(image.Colours.size(), liq_color{0, 0, 0, 0}) {
    for (std::size_t i = 0; i < pixels_.size(); ++i)
      if (image.Coverage[i] != 0) pixels_[i] = OpaqueColour(image.Colours[i]);
    image_ = liq_image_create_rgba(attr, pixels_.data(), image.Width, image.Height, 0);
    if (!image_) throw Exception("the colour quantiser cannot take an image");
  }
  ~TLiqImage() { liq_image_destroy(image_); }
  TLiqImage(const TLiqImage&) = delete;
  TLiqImage& operator=(const TLiqImage&) = delete;
  liq_image* get() const { return image_; }

  // Indices into result's palette, with error diffusion.
  std::vector<uint8_t> Dithered(liq_result* result) const {
    std::vector<uint8_t> indices(pixels_.size());
    liq_error error = liq_set_dithering_level(result, 1.0f);
    if (error == LIQ_OK)
      error = liq_write_remapped_image(result, image_, indices.data(), indices.size());
    Check(error, "remap an image");
    return indices;
  }

 private:
  std::vector<liq_color> pixels_;
  liq_image* image_ = nullptr;
};

}  // namespace

TQuantiser::TQuantiser(const std::vector<uint32_t>& counts) {
  attr_ = liq_attr_create();
  if (!attr_) throw Exception("the colour quantiser cannot start");
  std::vector<liq_histogram_entry> entries;
  for (std::size_t word = 0; word < kColourWords; ++word)
    if (counts[word] > 0)
      entries.push_back({OpaqueColour(static_cast<RGB565>(word)), counts[word]});
  liq_histogram* histogram = liq_histogram_create(attr_);
  liq_error error = liq_set_max_colors(attr_, kMaxColours);
  if (error == LIQ_OK)
    error = liq_histogram_add_colors(histogram, attr_, entries.data(),
                                     static_cast<int>(entries.size()), 0);
  if (error == LIQ_OK) error = liq_histogram_quantize(histogram, attr_, &result_);
  liq_histogram_destroy(histogram);
  if (error != LIQ_OK) liq_attr_destroy(attr_);
  Check(error, "make a palette");
}

TQuantiser::~TQuantiser() {
  liq_result_destroy(result_);
  liq_attr_destroy(attr_);
}

TPalette TQuantiser::Palette() const {
  const liq_palette* found = liq_get_palette(result_);
  TPalette palette{};
  for (unsigned i = 0; i < found->count && i < palette.size(); ++i)
    palette[i] = ColourWordOf(found->entries[i].r, found->entries[i].g, found->entries[i].b);
  return palette;
}

std::vector<uint8_t> TQuantiser::Dithered(const TQuantiserImage& image) {
  return TLiqImage(attr_, image).Dithered(result_);
}
