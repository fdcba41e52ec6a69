/*
 * Checks the palette transform and the coefficient clamp against words worked out by hand. Source
 * and result palettes are filled from different seeds, so an entry that was wrongly written or
 * wrongly skipped differs from the expected palette. The tests compare all 256 entries, not just
 * the segment, and report the first that differs.
 */
#include "palette/transform.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

namespace {

// Distinct words in every entry, different for each seed, so a stray write shows.
TPalette SeededPalette(uint32_t seed) {
  TPalette p{};
  // 40503 is odd, so its multiples modulo 2^16 differ for all 256 values of k. The seed shifts
  // every entry alike: seeds 1 and 2 give words one apart.
  for (uint32_t k = 0; k < p.size(); ++k) p[k] = static_cast<RGB565>((k * 40503u + seed) & 0xFFFF);
  return p;
}

// "" when equal, otherwise the first differing entry with both words.
std::string FirstDifference(const TPalette& actual, const TPalette& expected) {
  for (std::size_t k = 0; k < actual.size(); ++k)
    if (actual[k] != expected[k]) {
      // The longest text, for a three-digit entry, takes 34 characters and so fits.
      char text[64];
      std::snprintf(text, sizeof text, "entry %zu: 0x%04X, expected 0x%04X", k, actual[k],
                    expected[k]);
      return text;
    }
  return "";
}

// Modulo 2^32 this weight acts as -256, that is, minus one times the component.
constexpr uint32_t kWrapping = 4294967040u;  // 2^32 - 256
constexpr TColorMatrix kZero{};
constexpr TColorMatrix kAll512{{512, 512, 512, 512, 512, 512, 512, 512, 512}};

struct TWordCase {
  const char* Name;
  RGB565 Source;
  TColorMatrix Matrix;
  RGB565 Expected;
};

// In the first case the green sum is 480 + 9600 + 320 = 10400, giving 40, and the blue sum is
// 8400, giving 32, which is held to 31. With kWrapping, red 31 wraps to 2^32 - 7936, a huge
// unsigned value that is clamped to 31 and not to 0. Adding green 2 at 256 to red 1 at kWrapping
// wraps back to 256, so red comes out as 1. Green 2 at 200 gives 400, and the shift leaves 1.
const TWordCase kWordCases[] = {
    {"mixed, blue clamped", 0x8410, {{200, 50, 10, 30, 300, 20, 5, 60, 400}}, 0x9D1F},
    {"red from green at 256 saturates", 0x07E0, {{0, 256, 0, 0, 256, 0, 0, 0, 256}}, 0xFFE0},
    {"red halved", 0xF800, {{128, 0, 0, 0, 256, 0, 0, 0, 256}}, 0x7800},
    {"red and blue swapped", 0xF800, {{0, 0, 256, 0, 256, 0, 256, 0, 0}}, 0x001F},
    {"identity", 0x1234, kIdentityMatrix, 0x1234},
    {"all 512 on white", 0xFFFF, kAll512, 0xFFFF},
    {"all zero", 0xFFFF, kZero, 0x0000},
    {"wrapped sum has no lower clamp", 0xF800, {{kWrapping, 0, 0, 0, 0, 0, 0, 0, 0}}, 0xF800},
    {"sum wraps back to 256", 0x0840, {{kWrapping, 256, 0, 0, 0, 0, 0, 0, 0}}, 0x0800},
    {"fraction dropped", 0x0840, {{0, 0, 0, 0, 200, 0, 0, 0, 0}}, 0x0020},
};

TEST(TransformSegmentTest, ComputesEachEntryFromRawComponents) {
  for (const TWordCase& c : kWordCases) {
    SCOPED_TRACE(c.Name);
    TPalette source = SeededPalette(1);
    source[7] = c.Source;
    TPalette result = SeededPalette(2);
    result[7] = 0xABCD;  // differs from every expected word, so a missing write shows
    // Copied after the marker is set, so only entry 7 differs between the two, and a write to any
    // other entry fails the comparison.
    TPalette expected = result;
    expected[7] = c.Expected;
    ASSERT_TRUE(TransformSegment(source, result, 7, 7, c.Matrix));
    EXPECT_EQ(FirstDifference(result, expected), "");
  }
}

TEST(TransformSegmentTest, IdentityOverWholePaletteCopiesSource) {
  const TPalette source = SeededPalette(3);
  TPalette result = SeededPalette(4);
  // A weight of 256 followed by the shift by 8 returns each component exactly, and both ends of
  // the range are included.
  ASSERT_TRUE(TransformSegment(source, result, 0, 255, kIdentityMatrix));
  EXPECT_EQ(FirstDifference(result, source), "");
}

TEST(TransformSegmentTest, TouchesOnlyItsSegment) {
  const struct { int32_t Start, End; } cases[] = {{0, 0}, {255, 255}, {64, 127}};
  const TPalette source = SeededPalette(5);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Start) + "~" + std::to_string(c.End));
    TPalette result = SeededPalette(6);
    TPalette expected = result;
    // The zero matrix turns every colour into 0, so the expected segment needs no arithmetic.
    for (int32_t k = c.Start; k <= c.End; ++k) expected[k] = 0;
    ASSERT_TRUE(TransformSegment(source, result, c.Start, c.End, kZero));
    EXPECT_EQ(FirstDifference(result, expected), "");
  }
}

TEST(TransformSegmentTest, RangeOutsidePaletteRefusesAndWritesNothing) {
  const struct {
    // Each bound is broken alone and both together. The range 200 to 299 starts inside the
    // palette, so a check made entry by entry would already have written 200 to 255 before
    // refusing.
    int32_t Start, End;
  } cases[] = {{-1, 10}, {0, 256}, {-1, 256}, {200, 299}, {INT_MIN, 0}, {0, INT_MAX}};
  const TPalette source = SeededPalette(7);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Start) + "~" + std::to_string(c.End));
    TPalette result = SeededPalette(8);
    const TPalette before = result;
    EXPECT_FALSE(TransformSegment(source, result, c.Start, c.End, kZero));
    EXPECT_EQ(FirstDifference(result, before), "");
  }
}

TEST(TransformSegmentTest, ReversedRangeRecomputesNothingButIsHandedOver) {
  // Only the start's lower bound and the end's upper bound are checked, so 300 to 200 and 5 to -1
  // are accepted as well; the loop then runs zero times.
  const struct { int32_t Start, End; } cases[] = {{10, 9}, {100, 49}, {300, 200}, {5, -1}};
  const TPalette source = SeededPalette(9);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Start) + "~" + std::to_string(c.End));
    TPalette result = SeededPalette(10);
    const TPalette before = result;
    EXPECT_TRUE(TransformSegment(source, result, c.Start, c.End, kZero));
    EXPECT_EQ(FirstDifference(result, before), "");
  }
}

TEST(TransformSegmentTest, RepeatedCallsDoNotAccumulate) {
  const TPalette source = SeededPalette(11);
  const TColorMatrix halve{{128, 0, 0, 0, 128, 0, 0, 0, 128}};
  TPalette once = SeededPalette(12);
  ASSERT_TRUE(TransformSegment(source, once, 0, 255, halve));
  TPalette twice = SeededPalette(12);
  // If a call worked on its own earlier result, the brightened colours would feed the halving, and
  // the second halving would halve again: red 31 would go to 15 and then to 7.
  ASSERT_TRUE(TransformSegment(source, twice, 0, 255, kAll512));
  ASSERT_TRUE(TransformSegment(source, twice, 0, 255, halve));
  ASSERT_TRUE(TransformSegment(source, twice, 0, 255, halve));
  EXPECT_EQ(FirstDifference(twice, once), "");
  EXPECT_NE(FirstDifference(once, source), "");  // the matrix did change colours
}

TEST(ClampCoefficientTest, HoldsValuesToTheSliderRange) {
  // kWrapping is widened to 64 bits and stays a large positive number, so it is held to 512 and
  // not taken for a negative one.
  const std::pair<int64_t, uint32_t> cases[] = {
      {0, 0},           {256, 256},       {512, 512}, {513, 512},
      {kWrapping, 512}, {INT64_MAX, 512}, {-1, 0},    {INT32_MIN, 0},
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(ClampCoefficient(value), expected);
  }
  EXPECT_EQ(kMaxCoefficient, 2 * kIdentityMatrix.C[0]);
}

}  // namespace
