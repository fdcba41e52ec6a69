#include "exchange/palette_match.h"

#include <gtest/gtest.h>

#include <utility>

#include "exchange/export_pixels.h"

namespace {

// Filled, these are about 100, 107 and 255 grey: entries 0 to 2 of the palette; the rest are
// black.
const RGB565 kDark = MakeRgb565(12, 25, 12), kLight = MakeRgb565(13, 26, 13), kWhite = 0xFFFF;
// Colours the palette lacks: one nearest kLight that passes on about 24 in every channel, and
// one nearest kDark that this error takes to kLight.
const RGB565 kPale = MakeRgb565(20, 40, 20), kNearDark = MakeRgb565(12, 26, 12);
// A cell that a pixel of coverage 0 must leave as it is.
constexpr TWasCell kUntouched{0, 9};

// The colours of words as the export shows them.
std::vector<TColor> Filled(const std::vector<RGB565>& words) {
  std::vector<TColor> colours;
  for (const RGB565 word : words) colours.push_back(FilledColor(word));
  return colours;
}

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
      MatchToPalette(Filled(c.Colours), c.Coverage, static_cast<int>(c.Colours.size()), dither,
                     nearest, cells);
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
  MatchToPalette(Filled({kWhite, kWhite}), {32, 32}, 1, true, nearest, cells);
  EXPECT_EQ(cells, (std::vector<TWasCell>{{32, 2}, {32, 2}}));
  std::vector<TWasCell> pale(2);
  MatchToPalette(Filled({kPale, kNearDark}), {32, 32}, 1, true, nearest, pale);
  EXPECT_EQ(pale, (std::vector<TWasCell>{{32, 1}, {32, 1}}));
}

TEST(TPaletteMatchTest, AColourThePaletteLacksTakesTheEntryNearestByExportedColour) {
  // Exported, entry 1 is (137, 229, 128) and entry 2 (164, 234, 155): (150, 230, 150) lies 25.6
  // from the first and 15.4 from the second, though rounded to a colour word first it lies
  // nearer the first.
  const TPalette palette{kWhite, MakeRgb565(17, 57, 16), MakeRgb565(20, 58, 19)};
  ASSERT_EQ(FilledColor(palette[1]), (TColor{137, 229, 128}));
  ASSERT_EQ(FilledColor(palette[2]), (TColor{164, 234, 155}));
  for (const bool dither : {false, true}) {
    SCOPED_TRACE(dither);
    TNearestEntry nearest(palette);
    std::vector<TWasCell> cells(1);
    MatchToPalette({TColor{150, 230, 150}}, {32}, 1, dither, nearest, cells);
    EXPECT_EQ(cells[0], (TWasCell{32, 2}));
  }
  // Equally far from two entries: the lower.
  TNearestEntry nearest(TPalette{MakeRgb565(0, 0, 0), MakeRgb565(0, 0, 2)});
  EXPECT_EQ(nearest.Of({0, 0, 8}, kOpaqueAlpha), 0);
}

TEST(TPaletteMatchTest, AColourHeldBySeveralEntriesTakesTheOneItsUsesPrefer) {
  // Entries 1, 3 and 4 hold kLight.
  const TPalette palette{kDark, kLight, kWhite, kLight, kLight};
  // The pixels are drawn at coverage 20; the image's uses at it, at coverage 8, and the
  // sprite's.
  using TCounts = std::vector<std::pair<int, uint64_t>>;
  const auto uses = [](TCounts image, TCounts sprite, TCounts elsewhere = {}) {
    TEntryUses result;
    for (const auto& [entry, count] : image) result.Image[20][entry] = count;
    for (const auto& [entry, count] : elsewhere) result.Image[8][entry] = count;
    for (const auto& [entry, count] : sprite) result.Sprite[entry] = count;
    return result;
  };
  struct Case {
    const char* Name;
    TEntryUses Uses;
    uint8_t Entry;
  };
  const Case cases[] = {
      {"no uses: the lowest", {}, 1},
      {"the one the image uses", uses({{3, 1}}, {{1, 50}, {3, 1}}), 3},
      {"the one the image uses most", uses({{3, 2}, {4, 5}}, {{3, 9}, {4, 5}}), 4},
      {"among equals in the image, the one the sprite uses most",
       uses({{3, 1}, {4, 1}}, {{3, 2}, {4, 7}}), 4},
      {"none in the image: the one the sprite uses most", uses({{0, 4}}, {{1, 2}, {3, 6}}), 3},
      {"equal everywhere: the lowest", uses({{3, 1}, {4, 1}}, {{3, 1}, {4, 1}}), 3},
      {"the one the image uses at the pixel's coverage, not most at another",
       uses({{3, 1}}, {{4, 9}}, {{4, 8}}), 3},
      {"none at its coverage: the one the image uses most at another",
       uses({}, {{3, 9}, {4, 1}}, {{4, 2}}), 4},
  };
  const TColor light = FilledColor(kLight);
  // Nudged by one step, as a 16-bit export may be, it is still the same colour word.
  const TColor nudged{static_cast<uint8_t>(light.R + 1), light.G,
                      static_cast<uint8_t>(light.B - 1)};
  ASSERT_EQ(ColourWordOf(nudged.R, nudged.G, nudged.B), kLight);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    for (const bool dither : {false, true}) {
      TNearestEntry nearest(palette, c.Uses);
      std::vector<TWasCell> cells(2);
      MatchToPalette({light, nudged}, {20, 20}, 2, dither, nearest, cells);
      EXPECT_EQ(cells, (std::vector<TWasCell>{{20, c.Entry}, {20, c.Entry}})) << dither;
    }
  }
}

}  // namespace
