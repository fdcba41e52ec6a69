#include "exchange/palette_match.h"

#include <gtest/gtest.h>

namespace {

// Filled, these are about 100, 107 and 255 grey: entries 0 to 2 of the palette; the rest are
// black.
const RGB565 kDark = MakeRgb565(12, 25, 12), kLight = MakeRgb565(13, 26, 13), kWhite = 0xFFFF;
// Colours the palette lacks: one nearest kLight that passes on about 24 in every channel, and
// one nearest kDark that this error takes to kLight.
const RGB565 kPale = MakeRgb565(20, 40, 20), kNearDark = MakeRgb565(12, 26, 12);
// A cell that a pixel of coverage 0 must leave as it is.
constexpr TWasCell kUntouched{0, 9};

TEST(TPaletteMatchTest, DitherPassesErrorOnOnlyFromColoursThePaletteLacks) {
  const TPalette palette{kDark, kLight, kWhite};
  struct Case {
    const char* Name;
    std::vector<RGB565> Colours;
    std::vector<uint8_t> Coverage;
    std::vector<uint8_t> Nearest, Dithered;  // 9 for a cell left untouched
  };
  const Case cases[] = {
      {"palette colours alone", {kWhite, kDark, kLight}, {32, 5, 32}, {2, 0, 1}, {2, 0, 1}},
      {"error into a colour the palette lacks", {kPale, kNearDark}, {32, 32}, {1, 0}, {1, 1}},
      {"error into a palette colour",
       {kPale, kDark, kNearDark},
       {32, 32, 32},
       {1, 0, 0},
       {1, 0, 0}},
      {"a pixel not drawn", {kPale, kNearDark, kNearDark}, {32, 0, 20}, {1, 9, 0}, {1, 9, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    for (const bool dither : {false, true}) {
      SCOPED_TRACE(dither);
      TNearestEntry nearest(palette);
      std::vector<TWasCell> cells(c.Colours.size(), kUntouched);
      MatchToPalette(c.Colours, c.Coverage, static_cast<int>(c.Colours.size()), dither, nearest,
                     cells);
      const std::vector<uint8_t>& expected = dither ? c.Dithered : c.Nearest;
      for (std::size_t k = 0; k < cells.size(); ++k)
        EXPECT_EQ(cells[k], (expected[k] == 9 ? kUntouched : TWasCell{c.Coverage[k], expected[k]}))
            << k;
    }
  }
}

TEST(TPaletteMatchTest, DitherSpreadsErrorToTheRowBelow) {
  // Two rows of one pixel: the error of the first reaches the second through the 5/16 share.
  const TPalette palette{kDark, kLight, kWhite};
  TNearestEntry nearest(palette);
  std::vector<TWasCell> cells(2);
  MatchToPalette({kWhite, kWhite}, {32, 32}, 1, true, nearest, cells);
  EXPECT_EQ(cells, (std::vector<TWasCell>{{32, 2}, {32, 2}}));
  std::vector<TWasCell> pale(2);
  MatchToPalette({kPale, kNearDark}, {32, 32}, 1, true, nearest, pale);
  EXPECT_EQ(pale, (std::vector<TWasCell>{{32, 1}, {32, 1}}));
}

}  // namespace
