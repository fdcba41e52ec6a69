#include "raster/pixel_word.h"

#include <gtest/gtest.h>

namespace {

TEST(PixelWord, HoldsThePixelsBytesInOrder) {
  EXPECT_EQ(PixelWord({1, 2, 3}), 0x010203u);
  const uint8_t pixel[] = {10, 20, 30, 40};
  const uint32_t word = ReadPixelWord(pixel, 4);
  EXPECT_EQ(word, 0x281E140Au);
  EXPECT_EQ(std::vector<int>({BlueOf(word), GreenOf(word), RedOf(word), AlphaOf(word)}),
            std::vector<int>({10, 20, 30, 40}));
  // Three bytes read as opaque; the fourth is not read.
  EXPECT_EQ(ReadPixelWord(pixel, 3), 0xFF1E140Au);
}

}  // namespace
