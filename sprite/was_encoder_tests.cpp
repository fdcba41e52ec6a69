/*
 * Checks the WAS encoder in two ways: against bytes written out by hand, and by loading its output
 * with TWasFile and comparing cells. The row tests fix which codes are chosen and where long runs
 * split, so a change that still decodes correctly but picks other codes fails there. The layout
 * test pins header, palette, offset table and record byte by byte. The round trip covers generated
 * images and edge sizes, first one per file and then all together.
 */
#include "sprite/was_encoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "sprite/testing/sprite_test_support.h"
#include "sprite/was.h"
#include "sprite/was_codes.h"

using namespace sprite_test;

namespace {

constexpr TWasCell kBlank{0, 0};
TWasCell Opaque(uint8_t index) { return {32, index}; }
// Also used with alpha 0: Partial(0, 6) is transparent but not blank, while Partial(0, 0) equals
// kBlank.
TWasCell Partial(uint8_t alpha, uint8_t index) { return {alpha, index}; }

struct RowCase {
  const char* name;
  std::vector<TWasCell> row;
  std::vector<uint8_t> codes;
};

TEST(EncodeWasRow, ChoosesTheShortCodes) {
  // End-of-row is expected only where blank cells reach the end of the row; a row whose last cell
  // is coded has none, and an empty row gives no bytes at all.
  const RowCase cases[] = {
      {"all transparent", {kBlank, kBlank, kBlank}, {kWasEndOfRow}},
      {"empty row", {}, {}},
      {"transparent tail ends the row",
       {Opaque(5), kBlank, kBlank},
       {WasLiteralRun(1), 0x05, kWasEndOfRow}},
      {"full row needs no end", {kBlank, Opaque(5)}, {WasSkip(1), WasLiteralRun(1), 0x05}},
      {"equal opaque pair repeats", {Opaque(7), Opaque(7)}, {WasRepeatRun(2), 0x07}},
      {"literal keeps a pair, breaks at three",
       {Opaque(1), Opaque(2), Opaque(2), Opaque(3), Opaque(4), Opaque(4), Opaque(4)},
       {WasLiteralRun(4), 0x01, 0x02, 0x02, 0x03, WasRepeatRun(3), 0x04}},
      {"equal partial cells make an alpha run",
       {Partial(9, 3), Partial(9, 3), Partial(9, 3)},
       {WasAlphaRun(3), 0x09, 0x03}},
      {"single partial cell",
       {Partial(31, 4), Partial(30, 4)},
       {WasAlphaPixel(31), 0x04, WasAlphaPixel(30), 0x04}},
      {"transparent cell keeps its index",
       {Partial(0, 6), kBlank, Opaque(1)},
       {WasAlphaPixel(0), 0x06, WasSkip(1), WasLiteralRun(1), 0x01}},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(SameBytes(c.codes, EncodeWasRow(c.row)));
  }
}

TEST(EncodeWasRow, SplitsRunsLongerThanOneCode) {
  std::vector<TWasCell> row(200, kBlank);
  for (int x = 0; x < 70; ++x) row[x] = Opaque(9);                 // repeat 63 + 7
  // Alternating 0 and 1 leaves no equal neighbours, so only the count limit can split this
  // literal: the first covers x = 70 to 132, the second 133 to 139.
  for (int x = 70; x < 140; ++x) row[x] = Opaque(uint8_t(x % 2));  // literal 63 + 7
  for (int x = 140; x < 180; ++x) row[x] = Partial(5, 2);          // alpha 31 + 9
  std::vector<uint8_t> expected = {WasRepeatRun(63), 9, WasRepeatRun(7), 9, WasLiteralRun(63)};
  for (int x = 70; x < 133; ++x) expected.push_back(uint8_t(x % 2));
  expected.push_back(WasLiteralRun(7));
  for (int x = 133; x < 140; ++x) expected.push_back(uint8_t(x % 2));
  expected.insert(expected.end(), {WasAlphaRun(31), 5, 2, WasAlphaRun(9), 5, 2, kWasEndOfRow});
  EXPECT_TRUE(SameBytes(expected, EncodeWasRow(row)));

  std::vector<TWasCell> gap(130, kBlank);
  // The opaque last cell forces real skips; with 130 blank cells the row would shrink to a single
  // end-of-row code.
  gap.back() = Opaque(1);  // skip 63 + 63 + 3
  EXPECT_TRUE(
      SameBytes(std::vector<uint8_t>{WasSkip(63), WasSkip(63), WasSkip(3), WasLiteralRun(1), 0x01},
                EncodeWasRow(gap)));
}

TEST(EncodeWasRow, RefusesAlphaAboveOpaque) {
  const std::vector<TWasCell> row = {{33, 0}};
  EXPECT_THROW(EncodeWasRow(row), Exception);
}

TEST(EncodeWas, LaysOutHeaderPaletteTableAndRecords) {
  TWasImage image = MakeImage(2, 1, -3, 4);
  image.Cells = {Opaque(1), Opaque(2)};
  TWasSource source;
  source.Header = MakeWasHeader(1, 2, 300, 200, 150, 190, 2);
  source.ExtraHeader = {0xAA, 0xBB};
  source.Palette[0] = 0x1234;
  source.Palette[255] = 0xABCD;
  source.Images = {std::nullopt, image};
  const std::vector<uint8_t> bytes = EncodeWas(source);

  // Words are little-endian, so 300 (0x012C) appears as 0x2C, 1. The header size is 14 because two
  // extra bytes join the base of 12, and the last two bytes here are palette entry 0.
  std::vector<uint8_t> expected = {0x53, 0x50, 14,  0, 1,   0, 2,    0,    0x2C, 1,
                                   200,  0,    150, 0, 190, 0, 0xAA, 0xBB, 0x34, 0x12};
  // The palette starts at byte 18, after 16 header and 2 extra bytes, and entry 255 lies 255 * 2 =
  // 510 bytes further on.
  expected.resize(18 + 510, 0);
  expected.insert(expected.end(), {0xCD, 0xAB});
  // Offset table: image 0 missing, image 1 right after the table (512 + 8 from the palette).
  expected.insert(expected.end(), {0, 0, 0, 0, 0x08, 0x02, 0, 0});
  expected.insert(expected.end(), {0xFD, 0xFF, 0xFF, 0xFF, 4, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0});
  // The row begins 20 bytes into the record: 16 for key point and size, 4 for a table of one row.
  // It is full, so no end-of-row follows.
  expected.insert(expected.end(), {20, 0, 0, 0, WasLiteralRun(2), 1, 2});
  EXPECT_TRUE(SameBytes(expected, bytes));
}

TEST(EncodeWas, RefusesCellsThatDoNotMatchTheSize) {
  TWasImage image = MakeImage(3, 2);
  image.Cells.pop_back();
  EXPECT_THROW(OneImageFile(image), Exception);
}

// Cells of every kind in random runs over few indices, so that repeats and alpha runs occur.
TWasImage RandomImage(int width, int height, uint32_t seed) {
  TWasImage image = MakeImage(width, height, width / 2, height - 1);
  for (TWasCell& cell : image.Cells) {
    seed = seed * 1103515245 + 12345;
    // The low bits of such a generator repeat after short periods, so the upper half is used. A
    // given seed yields the same image in each run.
    const uint32_t r = seed >> 16;
    const uint8_t index = static_cast<uint8_t>(r % 4);
    switch (r % 7) {
      case 0:
      case 1:
      case 2:
        cell = kBlank;
        break;
      case 3:
        // Gives alpha 1 to 31, which stays clear of both transparent and opaque.
        cell = Partial(static_cast<uint8_t>(r % 31 + 1), index);
        break;
      case 4:
        cell = Partial(0, index);
        break;
      default:
        cell = Opaque(index);
        break;
    }
  }
  return image;
}

// Everything the encoder writes decodes to the cells it was given: wide and narrow images (rows
// narrower than the decoder's chunks), rows far from the end of the file and rows close to it.
TEST(EncodeWas, DecodesBackToTheSameCells) {
  // The fixed images reach paths the random ones may miss. Width 0 gives rows without data, height
  // 0 an empty row table. A row of 64 equal opaque cells becomes a repeat of 63 plus a literal of
  // one, and 40 equal partial cells become alpha runs of 31 and 9.
  const TWasImage images[] = {RandomImage(150, 7, 1),
                              RandomImage(5, 60, 2),
                              RandomImage(1, 90, 3),
                              RandomImage(33, 20, 4),
                              MakeImage(0, 5),
                              MakeImage(4, 0),
                              MakeImage(64, 64),
                              MakeImage(64, 3, 0, 0, Opaque(200)),
                              MakeImage(40, 2, 0, 0, Partial(17, 3))};
  for (const TWasImage& image : images) {
    SCOPED_TRACE(testing::Message() << image.Width << "x" << image.Height);
    TWasFile file;
    file.LoadFromMemory(OneImageFile(image), "x.was");
    const TWasImage& decoded = file.GetImages().at(0);
    EXPECT_EQ(decoded.KeyX, image.KeyX);
    EXPECT_EQ(decoded.KeyY, image.KeyY);
    EXPECT_TRUE(SameCells(image, decoded));
  }
  // All in one file: each image is decoded after the others' data.
  std::vector<std::optional<TWasImage>> all(std::begin(images), std::end(images));
  TWasFile file;
  // Stored as one sprite with as many frames as there are images, in the order of the array, so
  // slot i must decode to images[i].
  file.LoadFromMemory(MakeFile(all, 1, static_cast<int>(all.size())), "all.was");
  for (std::size_t i = 0; i < all.size(); ++i)
    EXPECT_TRUE(SameCells(images[i], file.GetImages()[i]));
}

}  // namespace
