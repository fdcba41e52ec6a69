/*
 * Checks that the list of colours and the lookup by colour agree after adding, swapping and
 * sorting, and that only a new colour beyond the limit makes them too many.
 */
#include "codecs/exact_colours.h"

#include <gtest/gtest.h>

namespace {

TEST(TExactColoursTest, KeepsEachColourOnceUpToTheLimit) {
  TExactColours colours(3);
  EXPECT_TRUE(colours.Add(0x30));
  EXPECT_TRUE(colours.Add(0x10));
  EXPECT_FALSE(colours.Add(0x30));
  EXPECT_TRUE(colours.Add(0));
  EXPECT_EQ(colours.Colours(), (std::vector<uint32_t>{0x30, 0x10, 0}));
  EXPECT_FALSE(colours.TooMany());
  EXPECT_EQ(colours.IndexOf(0x10), 1);
  // A colour already held is no colour too many; a fourth one is.
  EXPECT_FALSE(colours.Add(0x10));
  EXPECT_FALSE(colours.TooMany());
  EXPECT_FALSE(colours.Add(0x20));
  EXPECT_TRUE(colours.TooMany());
  EXPECT_FALSE(colours.Add(0x40));
}

TEST(TExactColoursTest, EntriesFollowSwapsAndSorting) {
  TExactColours colours;
  // Added from 255 down, so colour i << 22 gets entry 255 - i: entry 200 holds 55 << 22, which the
  // swap below brings to entry 0.
  for (uint32_t i = 256; i-- > 0;) ASSERT_TRUE(colours.Add(i << 22));
  EXPECT_FALSE(colours.TooMany());
  EXPECT_EQ(colours.IndexOf(255u << 22), 0);
  colours.Swap(0, 200);
  EXPECT_EQ(colours.IndexOf(255u << 22), 200);
  EXPECT_EQ(colours.IndexOf(55u << 22), 0);
  colours.Sort();
  for (uint32_t i = 0; i < 256; ++i) {
    ASSERT_EQ(colours.Colours()[i], i << 22);
    ASSERT_EQ(colours.IndexOf(i << 22), i);
  }
  // The 257th distinct colour, one over the default limit.
  EXPECT_FALSE(colours.Add(256u << 22));
  EXPECT_TRUE(colours.TooMany());
}

}  // namespace
