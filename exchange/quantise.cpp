/*
 * Reduces a histogram of colour words to a palette with libimagequant. A word that occurs is
 * entered once with its count as weight, so the work depends on the number of different colours
 * and not on the number of pixels. The colours found are then turned back into colour words. The
 * library's handles sit in unique_ptrs, so they are released when Check throws as well.
 */
#include "exchange/quantise.h"

#include <libimagequant.h>

#include <memory>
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

// Alpha is fixed at 255 because coverage is kept in the cells and must not influence the choice of
// colours.
liq_color OpaqueColour(RGB565 word) {
  const TColor colour = FilledColor(word);
  return {colour.R, colour.G, colour.B, 255};
}

// Releases what libimagequant made.
struct TLiqDestroy {
  void operator()(liq_attr* attr) const { liq_attr_destroy(attr); }
  void operator()(liq_histogram* histogram) const { liq_histogram_destroy(histogram); }
  void operator()(liq_result* result) const { liq_result_destroy(result); }
};

}  // namespace

TPalette QuantisedPalette(const std::vector<uint32_t>& counts) {
  const std::unique_ptr<liq_attr, TLiqDestroy> attr(liq_attr_create());
  if (!attr) throw Exception("the colour quantiser cannot start");
  std::vector<liq_histogram_entry> entries;
  // The index is the colour word itself, so counts must have kColourWords elements.
  for (std::size_t word = 0; word < kColourWords; ++word)
    if (counts[word] > 0)
      entries.push_back({OpaqueColour(static_cast<RGB565>(word)), counts[word]});
  liq_result* made = nullptr;
  {
    const std::unique_ptr<liq_histogram, TLiqDestroy> histogram(liq_histogram_create(attr.get()));
    // A step runs only if the one before it succeeded, so the single Check below reports the first
    // failure and made is not used unless it was filled.
    liq_error error = liq_set_max_colors(attr.get(), kMaxColours);
    if (error == LIQ_OK)
      error = liq_histogram_add_colors(histogram.get(), attr.get(), entries.data(),
                                       static_cast<int>(entries.size()), 0);
    if (error == LIQ_OK) error = liq_histogram_quantize(histogram.get(), attr.get(), &made);
    Check(error, "make a palette");
  }
  const std::unique_ptr<liq_result, TLiqDestroy> result(made);
  // The palette belongs to result and must be read while result is alive.
  const liq_palette* found = liq_get_palette(result.get());
  TPalette palette{};
  // Different colours found can fall on the same colour word, so the palette may hold duplicates.
  for (unsigned i = 0; i < found->count && i < palette.size(); ++i)
    palette[i] = ColourWordOf(found->entries[i].r, found->entries[i].g, found->entries[i].b);
  return palette;
}
