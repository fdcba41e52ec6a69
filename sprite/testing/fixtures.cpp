/*
 * Builds the images, the palette and the encoded WAS files that sprite tests start from; MakeFile
 * fills a TWasSource and leaves the byte layout to EncodeWas.
 */
#include "sprite/testing/fixtures.h"

#include <utility>

#include "sprite/was_encoder.h"

namespace sprite_test {

TWasImage MakeImage(int32_t width, int32_t height, int32_t keyX, int32_t keyY, TWasCell fill) {
  TWasImage image{keyX, keyY, width, height, {}};
  image.Cells.assign(static_cast<std::size_t>(width) * height, fill);
  return image;
}

TPalette DistinctPalette() {
  TPalette palette{};
  // The largest entry is 255 * 257 = 65535, so the cast to 16 bits loses nothing.
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<RGB565>(i * 257);
  return palette;
}

std::vector<uint8_t> MakeFile(std::vector<std::optional<TWasImage>> images, int sprites, int frames,
                              const TPalette& palette, std::vector<uint8_t> extra) {
  TWasSource source;
  // Reads the size of extra before the next line moves it away.
  source.Header = MakeWasHeader(sprites, frames, 64, 48, 10, 20, static_cast<int>(extra.size()));
  source.ExtraHeader = std::move(extra);
  source.Palette = palette;
  source.Images = std::move(images);
  return EncodeWas(source);
}

std::vector<uint8_t> OneImageFile(const TWasImage& image, const TPalette& palette) {
  // The braces make a list of one filled optional, holding a copy of image.
  return MakeFile({image}, 1, 1, palette);
}

}  // namespace sprite_test
