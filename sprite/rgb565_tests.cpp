/*
 * Checks the channel split, both expansions to 8 bits and the exported alpha against worked
 * values.
 */
#include "sprite/rgb565.h"

#include <gtest/gtest.h>

namespace {

TEST(Rgb565, SplitsAndExpandsEachChannel) {
  struct Case {
    RGB565 word;
    TColor shifted, filled;
  };
  const Case cases[] = {
      {0x0000, {0, 0, 0}, {0, 0, 0}},
      {0xFFFF, {248, 252, 248}, {255, 255, 255}},
      // Low bits from the channel's low bits, not its top bits: 16 gives 128, 1 gives 9.
      {MakeRgb565(16, 32, 16), {128, 128, 128}, {128, 128, 128}},
      {MakeRgb565(1, 1, 1), {8, 4, 8}, {9, 5, 9}},
      {MakeRgb565(31, 0, 0), {248, 0, 0}, {255, 0, 0}},
      {MakeRgb565(0, 63, 0), {0, 252, 0}, {0, 255, 0}},
      {MakeRgb565(0, 0, 31), {0, 0, 248}, {0, 0, 255}},
  };
  for (const Case& c : cases) {
    // Adds the word to any failure message, which tells the rows of the table apart.
    SCOPED_TRACE(c.word);
    EXPECT_EQ(ShiftedColor(c.word), c.shifted);
    EXPECT_EQ(FilledColor(c.word), c.filled);
  }
  // 0xABCD splits into 21, 30 and 13, and joining them must give the same word back.
  EXPECT_EQ(MakeRgb565(Red5(0xABCD), Green6(0xABCD), Blue5(0xABCD)), 0xABCD);
}

TEST(Rgb565, ExportedAlphaIsEightTimesTheCoverageAndOpaqueIs255) {
  EXPECT_EQ(ExportedAlpha(0), 0);
  EXPECT_EQ(ExportedAlpha(1), 8);
  // 31 is the highest coverage short of opaque. The next step gives 255, since 32 * 8 = 256 would
  // not fit in a byte.
  EXPECT_EQ(ExportedAlpha(31), 248);
  EXPECT_EQ(ExportedAlpha(kOpaqueAlpha), 255);
}

}  // namespace
