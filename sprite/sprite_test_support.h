/*
 * Builds small WAS images and files for tests and compares results. Images made by MakeImage and
 * edited through At go to MakeFile, which gathers them with a palette and extra header bytes in a
 * TWasSource and has EncodeWas turn that into file bytes. The comparisons return a gtest
 * AssertionResult that stops at the first difference, so a failed test says where to look.
 */
#pragma once

// Fixtures and comparisons shared by the sprite tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/error_message.h"
#include "sprite/was.h"
#include "sprite/was_encoder.h"

namespace sprite_test {

// Neither size may be negative, as the cell count is computed in std::size_t and would wrap to a
// huge number.
inline TWasImage MakeImage(int32_t width, int32_t height, int32_t keyX = 0, int32_t keyY = 0,
                           TWasCell fill = {}) {
  TWasImage image{keyX, keyY, width, height, {}};
  image.Cells.assign(static_cast<std::size_t>(width) * height, fill);
  return image;
}

// Cells lie row by row: in an image 4 wide, (1, 2) is cell 2 * 4 + 1 = 9. The coordinates are not
// checked.
inline TWasCell& At(TWasImage& image, int x, int y) { return image.Cells[y * image.Width + x]; }

// A palette whose entry i is i * 257 (every entry different).
inline TPalette RampPalette() {
  TPalette palette{};
  // 257 is 0x0101, so entry i holds i in both of its bytes; the last, 255 * 257 = 65535, still
  // fits in 16 bits, so no entry wraps onto another.
  for (int i = 0; i < 256; ++i) palette[i] = static_cast<RGB565>(i * 257);
  return palette;
}

// A file of sprites x frames images (given in order; missing ones are offset 0).
inline std::vector<uint8_t> MakeFile(std::vector<std::optional<TWasImage>> images, int sprites,
                                     int frames, const TPalette& palette = RampPalette(),
                                     std::vector<uint8_t> extra = {}) {
  TWasSource source;
  // The header needs the size of extra, so this has to come before extra is moved from.
  source.Header = MakeWasHeader(sprites, frames, 64, 48, 10, 20, static_cast<int>(extra.size()));
  source.ExtraHeader = std::move(extra);
  source.Palette = palette;
  source.Images = std::move(images);
  return EncodeWas(source);
}

inline std::vector<uint8_t> OneImageFile(const TWasImage& image,
                                         const TPalette& palette = RampPalette()) {
  return MakeFile({image}, 1, 1, palette);
}

// Names the first differing byte.
inline testing::AssertionResult SameBytes(std::span<const uint8_t> expected,
                                          std::span<const uint8_t> actual) {
  // Looks at the common length first, so differing content is named ahead of differing length: {1,
  // 2} against {1, 3, 4} reports byte 1.
  for (std::size_t i = 0; i < std::min(expected.size(), actual.size()); ++i)
    if (expected[i] != actual[i])
      return testing::AssertionFailure()
             << "byte " << i << ": expected " << int(expected[i]) << ", got " << int(actual[i]);
  if (expected.size() != actual.size())
    return testing::AssertionFailure()
           << "length: expected " << expected.size() << ", got " << actual.size();
  return testing::AssertionSuccess();
}

// Names the first differing cell by column and row.
inline testing::AssertionResult SameCells(const TWasImage& expected, const TWasImage& actual) {
  if (expected.Width != actual.Width || expected.Height != actual.Height)
    return testing::AssertionFailure()
           << "size: expected " << expected.Width << "x" << expected.Height << ", got "
           << actual.Width << "x" << actual.Height;
  // The loop below indexes both vectors by the expected count, so the counts must agree before it
  // runs.
  if (expected.Cells.size() != actual.Cells.size())
    return testing::AssertionFailure()
           << "cell count: expected " << expected.Cells.size() << ", got " << actual.Cells.size();
  // The message turns index i back into a place: cell 9 of an image 4 wide is column 9 % 4 = 1,
  // row 9 / 4 = 2.
  for (std::size_t i = 0; i < expected.Cells.size(); ++i)
    if (!(expected.Cells[i] == actual.Cells[i]))
      return testing::AssertionFailure()
             << "cell (" << i % expected.Width << ", " << i / expected.Width << "): expected {"
             << int(expected.Cells[i].Alpha) << ", " << int(expected.Cells[i].Index) << "}, got {"
             << int(actual.Cells[i].Alpha) << ", " << int(actual.Cells[i].Index) << "}";
  return testing::AssertionSuccess();
}

// Names the first differing pixel of two rasters of the same kind.
template <int N>
testing::AssertionResult SamePixels(const TRaster<N>& expected, const TRaster<N>& actual) {
  if (expected.Width() != actual.Width() || expected.Height() != actual.Height())
    return testing::AssertionFailure() << "raster sizes differ";
  // Goes through Pixel alone, so bytes that pad a row are not compared.
  for (int y = 0; y < expected.Height(); ++y)
    for (int x = 0; x < expected.Width(); ++x)
      for (int k = 0; k < N; ++k)
        if (expected.Pixel(x, y)[k] != actual.Pixel(x, y)[k]) {
          // One differing channel is enough to report all N channels of both pixels; the casts to
          // int print them as numbers rather than characters.
          std::ostringstream e, a;
          for (int j = 0; j < N; ++j) {
            e << (j ? "," : "") << int(expected.Pixel(x, y)[j]);
            a << (j ? "," : "") << int(actual.Pixel(x, y)[j]);
          }
          return testing::AssertionFailure()
                 << "pixel (" << x << ", " << y << "): expected " << e.str() << ", got " << a.str();
        }
  return testing::AssertionSuccess();
}

}  // namespace sprite_test
