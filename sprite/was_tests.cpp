#include "sprite/was.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <utility>

#include "platform/byte_reader.h"
#include "platform/byte_writer.h"
#include "platform/files.h"
#include "platform/testing/child_process.h"
#include "platform/testing/error_message.h"
#include "platform/testing/system_promises.h"
#include "platform/testing/temp_folder.h"
#include "sprite/testing/reference_decoder.h"
#include "sprite/testing/sprite_test_support.h"
#include "sprite/was_codes.h"
#include "sprite/was_decode.h"
#include "sprite/was_encoder.h"
#include "sprite/was_reader.h"

using namespace sprite_test;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

void PutU32(Bytes& bytes, std::size_t at, uint32_t value) { TByteWriter(bytes).U32At(at, value); }

// Appends an image record of the given size whose row table has one entry per given row, each
// row's codes placed after the table, and points image slot at it; no encoder involved.
void AppendRawImage(Bytes& bytes, int slot, int32_t width, int32_t height,
                    const std::vector<Bytes>& rows) {
  // The record starts at the current end of the file, so the bytes appended here have to stay
  // contiguous with it.
  const std::size_t record = bytes.size();
  TByteReader header(bytes);
  header.Seek(2);
  const std::size_t headerSize = header.U16();
  // The slot holds an offset counted from the palette. With a 12-byte header and one slot the
  // record begins at 16 + 512 + 4 = 532, and the stored value is 532 - 16 = 516.
  PutU32(bytes, 4 + headerSize + 512 + 4 * slot, static_cast<uint32_t>(record - 4 - headerSize));
  // Growing the vector zero-fills, so the key point in the record's first 8 bytes stays (0, 0).
  // The table has as many entries as rows were given, whatever height claims, which lets callers
  // describe records whose height is negative or far too large.
  bytes.resize(record + 16 + 4 * rows.size());
  PutU32(bytes, record + 8, static_cast<uint32_t>(width));
  PutU32(bytes, record + 12, static_cast<uint32_t>(height));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // The size has to be taken before the row is appended, since it is where that row's codes will
    // begin. For a record with one row the entry is 16 + 4 = 20.
    PutU32(bytes, record + 16 + 4 * r, static_cast<uint32_t>(bytes.size() - record));
    bytes.insert(bytes.end(), rows[r].begin(), rows[r].end());
  }
}

Bytes RawImageFile(int32_t width, int32_t height, const std::vector<Bytes>& rows) {
  Bytes bytes = MakeFile({std::nullopt}, 1, 1);
  AppendRawImage(bytes, 0, width, height, rows);
  return bytes;
}

Bytes RawImageFile(int32_t width, const Bytes& row) { return RawImageFile(width, 1, {row}); }

// The image is returned by value because the file that owns it is gone when the function returns.
// at(0) throws if loading produced no images.
TWasImage Decoded(const Bytes& bytes) {
  TWasFile file;
  file.LoadFromMemory(bytes, "t.was");
  return file.GetImages().at(0);
}

// Every image of bytes through a reader of single images of its own, so that none is decoded
// before it.
std::vector<TWasImage> ReadAlone(const Bytes& bytes) {
  std::vector<TWasImage> images(TWasImageReader(bytes).ImageCount());
  for (std::size_t i = 0; i < images.size(); ++i) TWasImageReader(bytes).Decode(i, images[i]);
  return images;
}

// Every image of bytes through one reader of single images, in the order a load decodes them.
std::vector<TWasImage> ReadInOrder(const Bytes& bytes) {
  TWasImageReader reader(bytes);
  std::vector<TWasImage> images(reader.ImageCount());
  for (std::size_t i = 0; i < images.size(); ++i) reader.Decode(i, images[i]);
  return images;
}

// The images a reader of single images gives, alone and in order, are those the load gives.
testing::AssertionResult ReadAsLoaded(const Bytes& bytes, const TWasFile& loaded) {
  if (auto alone = SameImages(loaded.GetImages(), ReadAlone(bytes)); !alone)
    return alone << " (read alone)";
  if (auto inOrder = SameImages(loaded.GetImages(), ReadInOrder(bytes)); !inOrder)
    return inOrder << " (read in order)";
  return testing::AssertionSuccess();
}

TEST(WasLoad, DecodesTheRowCodes) {
  struct Case {
    const char* name;
    int32_t width;
    Bytes row;
    std::vector<TWasCell> cells;
  };
  // In the worked example the codes cover 2 + 3 + 1 + 1 = 7 of 8 cells, and the end-of-row code
  // leaves the last one transparent. In the alpha run, 0xFF keeps 0xFF & 31 = 31. Zero counts must
  // still consume their own bytes: the empty repeat run is followed by index 0x33, which would
  // otherwise be taken for a code.
  const Case cases[] = {
      {"worked example",
       8,
       {WasSkip(2), WasRepeatRun(3), 0x05, WasLiteralRun(1), 0x07, WasAlphaPixel(2), 0x09,
        kWasEndOfRow},
       {{0, 0}, {0, 0}, {32, 5}, {32, 5}, {32, 5}, {32, 7}, {2, 9}, {0, 0}}},
      {"alpha byte keeps its low five bits",
       3,
       {WasAlphaRun(3), 0xFF, 0x10},
       {{31, 16}, {31, 16}, {31, 16}}},
      {"empty literal, repeat and skip produce nothing",
       2,
       {WasLiteralRun(0), WasRepeatRun(0), 0x33, WasSkip(0), WasLiteralRun(2), 0x01, 0x02},
       {{32, 1}, {32, 2}}},
      {"alpha pixel 0x20 keeps its index",
       2,
       {WasAlphaPixel(0), 0x44, kWasEndOfRow},
       {{0, 0x44}, {0, 0}}},
      // The row is full after its last code; the overflowing byte after it is never read.
      {"a full row reads no further",
       2,
       {WasRepeatRun(2), 0x06, WasSkip(kWasMaxCount)},
       {{32, 6}, {32, 6}}},
      {"a full row may end at the end of the file", 1, {WasLiteralRun(1), 0x09}, {{32, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWasImage expected = MakeImage(c.width, 1);
    expected.Cells = c.cells;
    const Bytes file = RawImageFile(c.width, c.row);
    EXPECT_TRUE(SameCells(expected, Decoded(file)));
    // The reference decoder is held to the same hand-written cells, because the random test below
    // takes its answers as the truth.
    EXPECT_TRUE(SameCells(expected, DecodeCellByCell(file).at(0)));
  }
}

TEST(WasRecordEnd, IsOnePastTheFurthestByteTheRecordReads) {
  // AppendRawImage puts its record at the end of a file made just like this one, so this size is
  // the record's start.
  const std::size_t start = MakeFile({std::nullopt}, 1, 1).size();
  struct Case {
    const char* name;
    int32_t width;
    std::vector<Bytes> rows;
    std::size_t unread;  // bytes at the end of the file that the record does not read
  };
  // The end depends on what decoding consumes, not on the bytes present. A row of width 2 filled
  // by a repeat run leaves the skip after it unread, hence 1. With width 0 the two bytes of the
  // first row are not read at all, so the record ends with its row table.
  const Case cases[] = {
      {"rows ended by code or by width", 3, {{WasRepeatRun(3), 1}, {WasSkip(1), kWasEndOfRow}}, 0},
      {"a full row reads no further", 2, {{WasRepeatRun(2), 6, WasSkip(kWasMaxCount)}}, 1},
      {"a literal run reads its indices", 2, {{WasLiteralRun(2), 4, 5}}, 0},
      {"rows of no cells carry no data", 0, {{WasLiteralRun(1), 7}, {}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = RawImageFile(c.width, static_cast<int32_t>(c.rows.size()), c.rows);
    EXPECT_EQ(WasRecordEnd(file, start), file.size() - c.unread);
  }
  // The run promises two indices and the file holds one, so measuring the record must fail rather
  // than return a position past the end.
  const Bytes cut = RawImageFile(2, {WasLiteralRun(2), 4});
  EXPECT_THROW(WasRecordEnd(cut, start), EReadPastEnd);
}

TEST(WasLoad, RowsEndingAtTheLastByteOfTheFile) {
  // The longest code, a literal run of 63 (64 bytes), with its cells.
  Bytes literal{WasLiteralRun(kWasMaxCount)};
  std::vector<TWasCell> literalCells;
  for (uint8_t i = 1; i <= 63; ++i) {
    literal.push_back(i);
    literalCells.push_back({32, i});
  }
  auto join = [](std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  // Each row below begins with the long literal, so its expected cells are those 63 plus the ones
  // listed.
  auto cells = [&](std::initializer_list<TWasCell> after) {
    std::vector<TWasCell> all = literalCells;
    all.insert(all.end(), after);
    return all;
  };
  // Each row's codes end at the file's last byte; codes read with 65 or more bytes left and
  // codes read with fewer, down to the last one.
  struct Case {
    const char* name;
    Bytes row;
    std::vector<TWasCell> cells;
  };
  // The literal takes 64 bytes, so one skip after it makes exactly 65 bytes at the start of the
  // row. Alone it starts with 64 left, on the other side of that boundary.
  const Case cases[] = {
      {"longest code alone", literal, literalCells},
      {"longest code with exactly 65 bytes left, then a skip", join({literal, {WasSkip(1)}}),
       cells({{0, 0}})},
      {"then a repeat run", join({literal, {WasSkip(1), WasRepeatRun(2), 0x09}}),
       cells({{0, 0}, {32, 9}, {32, 9}})},
      {"then an alpha run", join({literal, {WasAlphaRun(2), 0xE4, 0x11}}),
       cells({{4, 0x11}, {4, 0x11}})},
      {"then an alpha pixel", join({literal, {WasSkip(1), WasAlphaPixel(31), 0x12}}),
       cells({{0, 0}, {31, 0x12}})},
      {"then an end of row", join({literal, {kWasEndOfRow}}), cells({{0, 0}, {0, 0}})},
  };
  // Loaded from a copy of exactly the file's size, so that a read past its end is one past the
  // end of its memory too.
  auto load = [](int32_t width, const Bytes& row) {
    const Bytes file = RawImageFile(width, row);
    // The vector built by repeated appending may have spare capacity, where a read past the end
    // could go unnoticed; a fresh copy gives a memory checker a tight bound.
    return Decoded(Bytes(file));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The width comes from the expected cells, so a row is either exactly full or closed by its
    // end-of-row code, as with 63 + 2 = 65 cells.
    const auto width = static_cast<int32_t>(c.cells.size());
    TWasImage expected = MakeImage(width, 1);
    expected.Cells = c.cells;
    EXPECT_TRUE(SameCells(expected, load(width, c.row)));
    // One byte short, the row runs out of codes.
    const Bytes cut(c.row.begin(), c.row.end() - 1);
    // The lost byte is always needed: it is an index, or the code that would have filled or ended
    // the row. The decoder must report the shortage for row 0 instead of accepting a partly filled
    // row.
    EXPECT_EQ(MessageOf([&] { load(width, cut); }), "第0行的数据超出文件范围！");
  }
}

// Codes of every kind and count, zero counts and the longest runs included, up to the row's
// width and now and then past it; the row ends full or by an end-of-row code.
Bytes RandomRow(std::mt19937& random, int32_t width) {
  auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  Bytes row;
  // There is no step in the loop header: x moves by the cells that the chosen code covers, and a
  // zero count leaves it in place for another draw. A width of 0 gives an empty row.
  for (int32_t x = 0; x < width;) {
    if (below(16) == 0) {
      row.push_back(kWasEndOfRow);
      break;
    }
    const int kind = below(5);
    // The two alpha kinds share the smaller limit, because their count field is shorter than that
    // of the other codes.
    const int most = kind < 2 ? kWasMaxAlphaRun : kWasMaxCount;
    const int left = std::min(width - x, most);
    // An overflow is possible only while a count above the remaining cells still fits the code, so
    // near the end of a row.
    const bool overflow = left < most && below(40) == 0;
    // With 10 cells left and a limit of 63, an overflowing count lies in 11..63 and an ordinary
    // one in 0..10, both ends included.
    int n = overflow ? left + 1 + below(most - left) : below(left + 1);
    if (kind == 1) n = overflow ? 2 : 1;  // an alpha pixel covers one cell
    switch (kind) {
      case 0:
        // The alpha byte takes all 256 values, so its upper three bits are often set and the
        // decoder has to mask them off.
        row.insert(row.end(), {WasAlphaRun(n), static_cast<uint8_t>(below(256)),
                               static_cast<uint8_t>(below(256))});
        break;
      case 1:
        if (overflow) {
          // A single alpha pixel cannot pass the width while a cell is left, so a skip one cell
          // too long stands in for it. The count is at most kWasMaxAlphaRun, since overflow
          // requires left < most.
          row.push_back(WasSkip(left + 1));
          break;
        }
        row.insert(row.end(), {WasAlphaPixel(below(32)), static_cast<uint8_t>(below(256))});
        break;
      case 2:
        row.push_back(WasLiteralRun(n));
        // Exactly n indices must follow, or later codes would be read out of step.
        for (int i = 0; i < n; ++i) row.push_back(static_cast<uint8_t>(below(256)));
        break;
      case 3:
        row.insert(row.end(), {WasRepeatRun(n), static_cast<uint8_t>(below(256))});
        break;
      default:
        row.push_back(WasSkip(n));
    }
    x += n;
  }
  return row;
}

// Random files of three slots, the middle one missing, the last row ending at the end of the
// file, sometimes cut short: the loader decodes what the plain rule decodes, and fails where it
// fails.
TEST(WasLoad, DecodesAsThePlainRuleDoes) {
  std::mt19937 random(20);
  int loaded = 0;
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    Bytes file = MakeFile({std::nullopt, std::nullopt, std::nullopt}, 1, 3);
    for (const int slot : {0, 2}) {
      const auto width = static_cast<int32_t>(std::uniform_int_distribution<int>(0, 150)(random));
      const auto height = static_cast<int32_t>(std::uniform_int_distribution<int>(0, 5)(random));
      std::vector<Bytes> rows;
      for (int32_t r = 0; r < height; ++r) rows.push_back(RandomRow(random, width));
      AppendRawImage(file, slot, width, height, rows);
    }
    if (random() % 10 == 0) file.pop_back();

    std::vector<TWasImage> expected;
    bool plainFailed = false;
    try {
      expected = DecodeCellByCell(file);
    } catch (const Exception&) {
      plainFailed = true;
    }
    TWasFile was;
    try {
      was.LoadFromMemory(Bytes(file), "t.was");
    } catch (const Exception& error) {
      EXPECT_TRUE(plainFailed) << error.what();
      EXPECT_THROW(ReadInOrder(file), Exception);
      continue;
    }
    if (plainFailed)
      ADD_FAILURE() << "loaded a file that the plain rule refuses";
    else
      EXPECT_TRUE(SameImages(expected, was.GetImages()));
    EXPECT_TRUE(ReadAsLoaded(file, was));
    ++loaded;
  }
  // Both outcomes are common enough to matter.
  EXPECT_GT(loaded, 100);
  EXPECT_LT(loaded, 280);
}

TEST(WasLoad, ReadsHeaderExtraBytesPaletteAndImages) {
  for (const int extra : {0, 20}) {
    SCOPED_TRACE(extra);
    Bytes extraBytes(extra);
    // Distinct values starting at 100 reveal extra bytes that are shifted or swapped, which zeros
    // would hide.
    for (int i = 0; i < extra; ++i) extraBytes[i] = static_cast<uint8_t>(100 + i);
    TWasImage second = MakeImage(3, 2, 1, 2, {32, 7});
    // One partly transparent cell breaks the uniform image, so rows or columns put in the wrong
    // place change the comparison.
    At(second, 0, 1) = {12, 9};
    const Bytes bytes = MakeFile(
        {MakeImage(1, 1, 0, 0, {32, 1}), second, std::nullopt, MakeImage(0, 4), MakeImage(5, 0)}, 1,
        5, DistinctPalette(), extraBytes);
    TWasFile file;
    file.LoadFromMemory(bytes, "dir/hero.was");
    ASSERT_TRUE(file.GetLoaded());
    EXPECT_EQ(file.GetSpriteCount(), 1);
    EXPECT_EQ(file.GetFrameCount(), 5);
    EXPECT_EQ(file.GetFileName(), "dir/hero.was");
    EXPECT_EQ(file.GetHeader(), MakeWasHeader(1, 5, 64, 48, 10, 20, extra));
    EXPECT_EQ(file.GetExtraHeader(), extraBytes);
    // The body starts at the offset table: 4 + 12 + extra + 512 = 528 + extra.
    EXPECT_EQ(file.GetBody(), Bytes(bytes.begin() + 528 + extra, bytes.end()));
    TPalette palette, original;
    file.GetPalette(palette);
    file.GetOriginalPalette(original);
    EXPECT_EQ(palette, DistinctPalette());
    EXPECT_EQ(original, DistinctPalette());

    const auto& images = file.GetImages();
    ASSERT_EQ(images.size(), 5u);
    EXPECT_TRUE(SameCells(second, images[1]));
    EXPECT_EQ(images[1].KeyX, 1);
    EXPECT_EQ(images[1].KeyY, 2);
    // Offset 0: a 1x1 transparent placeholder with its key point at (0, 0).
    EXPECT_TRUE(SameCells(MakeImage(1, 1), images[2]));
    EXPECT_EQ(images[2].KeyX, 0);
    EXPECT_EQ(images[2].KeyY, 0);
    // A record with a zero width or height is a real image with no cells, unlike the missing slot
    // above, which gets one transparent cell.
    EXPECT_TRUE(images[3].Cells.empty());
    EXPECT_TRUE(images[4].Cells.empty());
  }
}

// One rejected file with the whole error text it must produce, so the case also pins which check
// fires when several could.
struct BadFile {
  const char* name;
  Bytes bytes;
  std::string message;
  int imageNumber;  // -1: not a failure inside an image
};

// Zero-filling leaves room for a 12-byte header, the palette and a single offset that means a
// missing image. A head that claims two images therefore describes a file whose offset table is
// cut, as it needs 8 bytes and has 4.
Bytes Header(std::initializer_list<uint8_t> head) {
  Bytes bytes(head);
  bytes.resize(16 + 512 + 4, 0);
  return bytes;
}

Bytes WithOffset(Bytes bytes, uint32_t offset) {
  // 528 is the first offset slot when the header has 12 bytes: 4 + 12 + 512.
  PutU32(bytes, 528, offset);
  return bytes;
}

// 65535 x 64 slots, all missing: a table of 16 MiB whose placeholders would take far more.
Bytes ManySlots() {
  // The counts are stored low byte first, giving 65535 sprites and 64 frames.
  Bytes bytes = Header({0x53, 0x50, 12, 0, 0xFF, 0xFF, 64, 0});
  // The whole table has to be present, or the load would fail for the missing table before
  // reaching the limit on the total.
  bytes.resize(16 + 512 + 4 * std::size_t{65535} * 64, 0);
  return bytes;
}

// Trailing bytes that no row reaches (high codes that would overflow any row).
Bytes Padded(Bytes bytes) {
  // A hundred bytes put the faulty code more than 65 bytes from the end, whereas the unpadded
  // cases fail close to it. Both situations must give the same error.
  bytes.resize(bytes.size() + 100, WasSkip(kWasMaxCount));
  return bytes;
}

Bytes Truncated(Bytes bytes, std::size_t drop) {
  // drop must not exceed the size, because the unsigned subtraction would wrap round to a huge
  // length.
  bytes.resize(bytes.size() - drop);
  return bytes;
}

std::vector<BadFile> BadFiles() {
  const Bytes good = OneImageFile(MakeImage(4, 3, 0, 0, {32, 1}));
  // The first record of a file with a 12-byte header and one slot: 16 + 512 + 4.
  const std::size_t record = 532;
  // Five images sharing one record of 2^26 cells: each is allowed, together they are too many.
  Bytes manyImages = MakeFile(std::vector<std::optional<TWasImage>>(5), 5, 1);
  // The record has one row entry although its height is 8192, so the limit on the file's total
  // must be checked before the row tables for the expected error to appear.
  AppendRawImage(manyImages, 0, 1 << 13, 1 << 13, {{kWasEndOfRow}});
  // Five slots take 20 bytes, so the shared record lies at 528 + 20 = 548 and its offset is 548 -
  // 16 = 532. Slot 0 already points there.
  for (int i = 1; i < 5; ++i) PutU32(manyImages, 528 + 4 * i, 512 + 20);
  Bytes rowOutside = RawImageFile(2, {kWasEndOfRow});
  // This is the record's first row entry. 4096 bytes from the record is far beyond the end of so
  // small a file.
  PutU32(rowOutside, record + 16, 4096);
  Bytes laterRow = MakeFile({MakeImage(2, 2, 0, 0, {32, 1}), std::nullopt}, 1, 2);
  // Rows 0 and 1 are valid, one ended by code and one by width, so the reported row 2 shows that
  // rows count from 0.
  AppendRawImage(laterRow, 1, 3, 3, {{kWasEndOfRow}, {WasSkip(3)}, {WasSkip(4)}});
  // Image 1's size is refused before anything is allocated, but image 0 fails first.
  Bytes earlierFault = MakeFile({std::nullopt, std::nullopt}, 1, 2);
  AppendRawImage(earlierFault, 0, 2, 1, {{WasLiteralRun(3), 1, 2, 3}});
  AppendRawImage(earlierFault, 1, 1, -1, {});

  // Several limits are tested just past their edge: (8192 + 1) * 8192 cells exceed 2^26 by a
  // single row. The height of 2^20 with width 1 stays below that limit but needs a 4 MiB row
  // table. Cutting the record case leaves 10 bytes of its 16-byte head. A header that ends early
  // is reported as a missing palette, since nothing of the palette can follow it.
  return {
      {"empty file", {}, "错误的文件标识！", -1},
      {"wrong tag", Header({0x53, 0x51, 12, 0, 1, 0, 1, 0}), "错误的文件标识！", -1},
      {"header size 10", Header({0x53, 0x50, 10, 0, 1, 0, 1, 0}), "错误的文件版本，请与作者联系！",
       -1},
      {"tag and header size only", {0x53, 0x50, 12, 0}, "错误的精灵数或帧数！", -1},
      {"no frames", Header({0x53, 0x50, 12, 0, 1, 0, 0, 0}), "错误的精灵数或帧数！", -1},
      {"extra bytes cut",
       {0x53, 0x50, 40, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2},
       "文件不完整，调色板缺失！",
       -1},
      {"palette cut", Truncated(Header({0x53, 0x50, 12, 0, 1, 0, 1, 0}), 5),
       "文件不完整，调色板缺失！", -1},
      {"offset table cut", Truncated(Header({0x53, 0x50, 12, 0, 2, 0, 1, 0}), 0),
       "文件不完整，图片偏移表缺失！", -1},
      {"image past the end", WithOffset(good, 1u << 31), "图片数据超出文件范围！", 0},
      {"record cut", Truncated(good, good.size() - record - 10), "图片数据超出文件范围！", 0},
      {"negative height", RawImageFile(1, -1, {}), "图片的宽度或高度错误！", 0},
      {"negative width", RawImageFile(-1, {kWasEndOfRow}), "图片的宽度或高度错误！", 0},
      {"too many cells in an image", RawImageFile((1 << 13) + 1, 1 << 13, {{kWasEndOfRow}}),
       "图片太大，无法载入！", 0},
      {"too many cells in the file", manyImages, "文件中图片的像素总数太多，无法载入！", -1},
      {"too many image slots", ManySlots(), "文件中图片的像素总数太多，无法载入！", -1},
      {"row table outside the file", RawImageFile(1, 1 << 20, {{kWasEndOfRow}}),
       "图片的行偏移表超出文件范围！", 0},
      {"row outside the file", rowOutside, "第0行的数据超出文件范围！", 0},
      {"row codes run out", RawImageFile(5, {WasSkip(1)}), "第0行的数据超出文件范围！", 0},
      {"literal bytes run out", RawImageFile(5, {WasLiteralRun(5), 1, 2}),
       "第0行的数据超出文件范围！", 0},
      {"repeat index missing", RawImageFile(5, {WasRepeatRun(2)}), "第0行的数据超出文件范围！", 0},
      {"alpha run cut", RawImageFile(5, {WasAlphaRun(2), 0x04}), "第0行的数据超出文件范围！", 0},
      {"literal past the width", RawImageFile(2, {WasLiteralRun(3), 1, 2, 3}),
       "第0行遇到错误数据啦！", 0},
      {"skip past the width", RawImageFile(3, {WasSkip(4)}), "第0行遇到错误数据啦！", 0},
      {"alpha run past the width", RawImageFile(3, {WasSkip(1), WasAlphaRun(3), 9, 9}),
       "第0行遇到错误数据啦！", 0},
      {"overflow in row 2 of image 1", laterRow, "第2行遇到错误数据啦！", 1},
      {"image 0's overflow before image 1's height", earlierFault, "第0行遇到错误数据啦！", 0},
      // The same faults with plenty of bytes after them in the file.
      {"literal past the width, more bytes after",
       Padded(RawImageFile(2, {WasLiteralRun(3), 1, 2, 3})), "第0行遇到错误数据啦！", 0},
      {"skip past the width, more bytes after", Padded(RawImageFile(3, {WasSkip(1), WasSkip(3)})),
       "第0行遇到错误数据啦！", 0},
      {"alpha run past the width, more bytes after",
       Padded(RawImageFile(2, {WasSkip(1), WasAlphaRun(2), 9, 9})), "第0行遇到错误数据啦！", 0},
  };
}

// The message of what run raises and the image it names (-1: not a failure inside an image).
std::pair<std::string, int> FailureOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const EWasImageError& error) {
    return {error.what(), error.ImageNumber()};
  } catch (const Exception& error) {
    return {error.what(), -1};
  }
  return {"no error", -1};
}

TEST(WasLoad, RejectsBadFilesAndEndsEmpty) {
  const std::vector<BadFile> cases = BadFiles();
  const Bytes good = OneImageFile(MakeImage(4, 3, 0, 0, {32, 1}));
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    TWasFile file;
    file.LoadFromMemory(good, "good.was");
    const auto [message, imageNumber] = FailureOf([&] { file.LoadFromMemory(c.bytes, "bad.was"); });
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(imageNumber, c.imageNumber);
    EXPECT_FALSE(file.GetLoaded());
    EXPECT_EQ(file.GetFileName(), "");
    EXPECT_THROW(file.DrawImage(*std::make_unique<TRaster24>(4, 4), 0, 0, 0), Exception);

    // A reader of single images refuses the file with the same error, but where a faulty record
    // follows a failing image: it checks every record before it decodes any image.
    const auto [readerMessage, readerImage] = FailureOf([&] { ReadInOrder(c.bytes); });
    if (readerImage > c.imageNumber && c.imageNumber >= 0) {
      EXPECT_THROW(TWasImageReader{c.bytes}, EWasImageError);
    } else {
      EXPECT_EQ(readerMessage, c.message);
      EXPECT_EQ(readerImage, c.imageNumber);
    }
  }
}

TEST(WasImageReader, GivesTheImagesOfTheSamplesAndFixturesAsTheLoadDoes) {
  std::vector<Bytes> files;
  for (const auto& entry : fs::directory_iterator(SPRITE_SAMPLES_DIR))
    files.push_back(ReadWholeFile(entry.path().string()));
  ASSERT_GE(files.size(), 3u);
  TWasImage soft = MakeImage(3, 2, 1, 2, {32, 7});
  At(soft, 0, 1) = {12, 9};
  files.push_back(MakeFile(
      {MakeImage(1, 1, 0, 0, {32, 1}), soft, std::nullopt, MakeImage(0, 4), MakeImage(5, 0)}, 1, 5,
      DistinctPalette(), Bytes(20, 7)));
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(i);
    TWasFile loaded;
    loaded.LoadFromMemory(files[i], "loaded.was");
    EXPECT_TRUE(ReadAsLoaded(files[i], loaded));
    TWasImageReader reader(files[i]);
    EXPECT_EQ(reader.Header(), loaded.GetHeader());
    TPalette palette;
    loaded.GetOriginalPalette(palette);
    EXPECT_EQ(reader.Palette(), palette);
    TWasImage image;
    EXPECT_EQ(FailureOf([&] { reader.Decode(reader.ImageCount(), image); }).first,
              "没有第" + std::to_string(reader.ImageCount()) + "张图片！");
  }
}

TEST(WasLoad, ImageErrorsNameTheirSpriteAndFrame) {
  Bytes bytes = MakeFile(std::vector<std::optional<TWasImage>>(6), 2, 3);
  // With 3 frames a sprite, image 5 is sprite 5 / 3 = 1 and frame 5 % 3 = 2. The two counts
  // differ, so dividing by the wrong one would show.
  AppendRawImage(bytes, 5, 1, 1, {{WasSkip(2)}});
  TWasFile file;
  try {
    file.LoadFromMemory(bytes, "bad.was");
    ADD_FAILURE() << "no error";
  } catch (const EWasImageError& error) {
    EXPECT_EQ(error.ImageNumber(), 5);
    EXPECT_EQ(error.Sprite(), 1);
    EXPECT_EQ(error.Frame(), 2);
  }
}

// GoogleTest makes a new fixture object for each test, so tests don't share a folder member.
class WasFileTest : public testing::Test {
 protected:
  std::string Path(const std::string& name) const { return folder_.Path(name); }
  void Write(const std::string& name, const Bytes& bytes) const { folder_.Write(name, bytes); }

  TTempFolder folder_;
};

TEST_F(WasFileTest, SaveWritesTheLoadedFileBackByteForByte) {
  TWasImage image = MakeImage(5, 4, 2, 3, {32, 4});
  At(image, 1, 1) = {};
  // Extra header bytes, a missing image and a transparent cell are included because saving must
  // reproduce the parts that decoding alone would lose.
  Bytes bytes = MakeFile({image, std::nullopt}, 2, 1, DistinctPalette(), {1, 2, 3});
  bytes.insert(bytes.end(), {0xDE, 0xAD});  // trailing bytes are kept too
  Write("in.was", bytes);
  TWasFile file;
  file.LoadFromFile(Path("in.was"));
  file.SaveToFile(Path("out.was"));
  EXPECT_TRUE(SameBytes(bytes, ReadWholeFile(Path("out.was"))));

  // A new working palette changes only the palette bytes, and the file may overwrite itself.
  TPalette changed = DistinctPalette();
  // The two changed entries are the first and the last, with unequal bytes, so a wrong byte order
  // or a table that is off by one entry is caught.
  changed[0] = 0xF00F;
  changed[255] = 0x0102;
  file.SetPalette(changed);
  file.SaveToFile(Path("in.was"));
  Bytes expected = bytes;
  // The header here is 12 + 3 bytes long. Entry 255 occupies palette bytes 510 and 511, low byte
  // first.
  const std::size_t palette = 4 + 15;
  expected[palette] = 0x0F;
  expected[palette + 1] = 0xF0;
  expected[palette + 510] = 0x02;
  expected[palette + 511] = 0x01;
  EXPECT_TRUE(SameBytes(expected, ReadWholeFile(Path("in.was"))));
  TPalette working, original;
  file.GetPalette(working);
  file.GetOriginalPalette(original);
  EXPECT_EQ(working, changed);
  // SetPalette and saving leave the original palette as loaded, even though the file on disk now
  // holds the new one.
  EXPECT_EQ(original, DistinctPalette());
}

TEST_F(WasFileTest, SaveKeepsLinksAndSavesInAFolderThatIsNotWritable) {
  SKIP_WITHOUT(SymbolicLinks);
  SKIP_WITHOUT(HardLinks);
  SKIP_WITHOUT(PermissionBits);
  const Bytes bytes = MakeFile({MakeImage(5, 4, 2, 3, {32, 4})}, 1, 1, DistinctPalette());
  fs::create_directory(Path("art"));
  Write("art/hero.was", bytes);
  fs::create_hard_link(Path("art/hero.was"), Path("art/copy.was"));
  // A relative link target is resolved from the folder holding the link, so this names the file
  // inside art.
  fs::create_symlink("art/hero.was", Path("link.was"));
  HandToUnprivilegedUser(folder_.Path());
  // The links must exist before this, because a folder without write permission accepts no new
  // entries. That also rules out saving through a new file beside the old one.
  fs::permissions(Path("art"), fs::perms(0555));
  TPalette changed = DistinctPalette();
  changed[7] = 0xABCD;
  Bytes expected = bytes;
  // Entry 7 starts 14 bytes into the palette, which itself starts at 4 + 12.
  expected[4 + 12 + 14] = 0xCD;
  expected[4 + 12 + 15] = 0xAB;
  // The loaded file through its link, in a folder the user cannot write to: a palette change is
  // rewritten in place.
  const std::string message = MessageInChild(
      [&] {
        // Permission bits don't stop a privileged user, so loading and saving run without
        // privileges in a child process; an empty message means that nothing was thrown.
        TWasFile file;
        file.LoadFromFile(Path("link.was"));
        file.SetPalette(changed);
        file.SaveToFile(Path("link.was"));
      },
      {.Unprivileged = true});
  EXPECT_EQ(message, "");
  EXPECT_TRUE(fs::is_symlink(Path("link.was")));
  // Replacing the file with a new one would drop the count to 1 and leave copy.was with the old
  // bytes. Reading through the other name proves that the shared contents changed.
  EXPECT_EQ(fs::hard_link_count(Path("art/hero.was")), 2u);
  EXPECT_TRUE(SameBytes(expected, ReadWholeFile(Path("art/copy.was"))));
  // Entries can't be deleted from a folder without write permission, so it is restored for the
  // cleanup.
  fs::permissions(Path("art"), fs::perms(0755));
}

TEST_F(WasFileTest, FailedSaveLeavesNoFile) {
  TWasFile file;
  file.LoadFromMemory(OneImageFile(MakeImage(1, 1)), "a.was");
  EXPECT_THROW(file.SaveToFile(Path("missing/out.was")), Exception);
  // Saving must not create the missing parent folder either.
  EXPECT_FALSE(fs::exists(Path("missing")));
}

TEST_F(WasFileTest, UnreadableFileLeavesTheDocumentLoaded) {
  Write("a.was", OneImageFile(MakeImage(3, 2, 0, 0, {32, 8})));
  TWasFile file;
  file.LoadFromFile(Path("a.was"));
  // The failure happens before there are any contents to judge, so the loaded document stays,
  // unlike after a load of bad contents. The message has to name the path.
  const std::string message = MessageOf([&] { file.LoadFromFile(Path("none.was")); });
  EXPECT_NE(message.find(Path("none.was")), std::string::npos) << message;
  EXPECT_TRUE(file.GetLoaded());
  EXPECT_EQ(file.GetFileName(), Path("a.was"));
  EXPECT_TRUE(SameCells(MakeImage(3, 2, 0, 0, {32, 8}), file.GetImages().at(0)));
}

TEST(WasFile, ClearEmptiesTheDocumentButKeepsThePalettes) {
  TWasFile file;
  file.LoadFromMemory(MakeFile({MakeImage(1, 1)}, 1, 1, DistinctPalette(), {7}), "a.was");
  file.Clear();
  EXPECT_FALSE(file.GetLoaded());
  EXPECT_EQ(file.GetSpriteCount(), 0);
  EXPECT_EQ(file.GetFrameCount(), 0);
  EXPECT_EQ(file.GetFileName(), "");
  EXPECT_EQ(file.GetHeader(), TWasHeader{});
  EXPECT_TRUE(file.GetImages().empty());
  EXPECT_TRUE(file.GetBody().empty());
  EXPECT_TRUE(file.GetExtraHeader().empty());
  TPalette palette;
  file.GetPalette(palette);
  // The working palette outlives Clear, while the header, body, images and name go back to their
  // empty state.
  EXPECT_EQ(palette, DistinctPalette());
}

TEST(LastPos, FindsTheStartOfTheLastOccurrence) {
  struct Case {
    const char *sub, *text;
    int32_t expected;
  };
  // Positions count from 1 and 0 means not found, which is also the answer for an empty sub or one
  // longer than text. Occurrences may overlap: in "aaa" the last "aa" starts at 2.
  const Case cases[] = {{"aa", "aaa", 2}, {".", "a.b.c", 4}, {"", "abc", 0}, {"x", "abc", 0},
                        {".", ".", 1},    {"abc", "abc", 1}, {"ab", "a", 0}, {".", "", 0}};
  for (const Case& c : cases)
    EXPECT_EQ(LastPos(c.sub, c.text), c.expected) << c.sub << " " << c.text;
}

}  // namespace
