/*
 * Runs through all 65536 colour words and every coverage to show that what an export writes comes
 * back unchanged, then through all 256 byte values to show that no exported value lies nearer than
 * the one chosen.
 */
#include "exchange/export_pixels.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(TExportPixelsTest, EveryExportedValueComesBackExactly) {
  for (int word = 0; word < 65536; ++word) {
    const TColor colour = FilledColor(static_cast<RGB565>(word));
    ASSERT_EQ(ColourWordOf(colour.R, colour.G, colour.B), word);
  }
  for (uint8_t alpha = 0; alpha <= kOpaqueAlpha; ++alpha)
    EXPECT_EQ(CoverageOf(ExportedAlpha(alpha)), alpha);
}

TEST(TExportPixelsTest, OtherValuesRoundToTheNearestExportedOne) {
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const int alpha = CoverageOf(static_cast<uint8_t>(byte));
    const int colour = ColourWordOf(static_cast<uint8_t>(byte), static_cast<uint8_t>(byte),
                                    static_cast<uint8_t>(byte));
    const TColor filled = FilledColor(static_cast<RGB565>(colour));
    const int channels[] = {filled.R, filled.G, filled.B};
    for (int other = 0; other <= 32; ++other)
      EXPECT_LE(std::abs(ExportedAlpha(static_cast<uint8_t>(alpha)) - byte),
                std::abs(ExportedAlpha(static_cast<uint8_t>(other)) - byte));
    for (int value = 0; value < 64; ++value) {
      // The 5-bit channels have only 32 values, so the mask takes red and blue through theirs
      // twice while green goes through all 64.
      const RGB565 word = static_cast<RGB565>((value & 31) << 11 | value << 5 | (value & 31));
      const TColor other = FilledColor(word);
      const int candidate[] = {other.R, other.G, other.B};
      for (int c = 0; c < 3; ++c)
        EXPECT_LE(std::abs(channels[c] - byte), std::abs(candidate[c] - byte)) << c;
    }
  }
  // 252 is nearer to 255 than to 248; halfway bytes take the higher coverage.
  EXPECT_EQ(CoverageOf(251), 31);
  EXPECT_EQ(CoverageOf(252), 32);
  // 4 lies halfway between 0 and 8: (4 + 4) / 8 gives 1, while (3 + 4) / 8 gives 0.
  EXPECT_EQ(CoverageOf(4), 1);
  EXPECT_EQ(CoverageOf(3), 0);
}

}  // namespace
