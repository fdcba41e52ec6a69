/*
 * Checks GifLzwEncode with giflib as the judge. A code stream is wrapped by hand in a minimal GIF
 * held in memory, decoded by giflib through a read callback and compared index by index; for size,
 * giflib's own encoder runs over the same indices and its code bytes are counted. The inputs are
 * literal or come from fixed seeds, so a failure repeats. Inputs above 65535 pixels must be a
 * multiple of 1000 long, since both paths lay them out in rows of that width.
 */
#include "codecs/gif_lzw.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// DecodeWithGiflib owns this, and giflib holds only a pointer to it, so it must outlive the open
// GifFileType.
struct TMemory {
  std::vector<uint8_t> Bytes;
  std::size_t At = 0;
};

int ReadMemory(GifFileType* gif, GifByteType* into, int length) {
  auto* memory = static_cast<TMemory*>(gif->UserData);
  // Near the end giflib gets fewer bytes than it asked for, and 0 once all are read; it takes a
  // short count as a read error, so a truncated file fails instead of running past Bytes.
  const std::size_t n = std::min<std::size_t>(length, memory->Bytes.size() - memory->At);
  std::memcpy(into, memory->Bytes.data() + memory->At, n);
  memory->At += n;
  return static_cast<int>(n);
}

// GIF sides are 16-bit: a long stream is cut into rows of 1000.
std::size_t WidthFor(std::size_t pixels) {
  if (pixels <= 0xFFFF) return pixels;
  // A partial last row would be lost in pixels / width: 200500 pixels would give 200 rows and drop
  // 500.
  EXPECT_EQ(pixels % 1000, 0u);
  return 1000;
}

// A GIF around a code stream of pixels indices, read back by giflib: the indices it holds.
std::vector<uint8_t> DecodeWithGiflib(const std::vector<uint8_t>& code, int codeSize,
                                      std::size_t pixels) {
  const std::size_t width = WidthFor(pixels);
  TMemory gif;
  // Low byte first, as GIF stores its sizes: 1000 goes in as 0xE8, 0x03.
  auto put16 = [&](std::size_t v) {
    gif.Bytes.push_back(static_cast<uint8_t>(v));
    gif.Bytes.push_back(static_cast<uint8_t>(v >> 8));
  };
  gif.Bytes = {'G', 'I', 'F', '8', '9', 'a'};
  put16(width);
  put16(pixels / width);
  // The low three bits hold n for a table of 2^(n + 1) entries, so codeSize - 1 gives one entry
  // per possible index: code size 2 gives 0x81 and four entries.
  gif.Bytes.push_back(static_cast<uint8_t>(0x80 | (codeSize - 1)));  // a global table
  gif.Bytes.insert(gif.Bytes.end(), {0, 0});
  // The palette is all zeros, because only indices are compared and never colours.
  gif.Bytes.resize(gif.Bytes.size() + 3 * (std::size_t{1} << codeSize));
  gif.Bytes.push_back(',');
  put16(0);
  put16(0);
  put16(width);
  put16(pixels / width);
  gif.Bytes.push_back(0);
  gif.Bytes.push_back(static_cast<uint8_t>(codeSize));
  // A sub-block's length is a single byte, so 300 bytes of code go in as blocks of 255 and 45. The
  // zero appended after the loop closes the list.
  for (std::size_t at = 0; at < code.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, code.size() - at);
    gif.Bytes.push_back(static_cast<uint8_t>(n));
    gif.Bytes.insert(gif.Bytes.end(), code.begin() + at, code.begin() + at + n);
  }
  gif.Bytes.insert(gif.Bytes.end(), {0, ';'});
  int error = 0;
  GifFileType* file = DGifOpen(&gif, ReadMemory, &error);
  EXPECT_NE(file, nullptr) << GifErrorString(error);
  // An ASSERT macro cannot be used in a function that returns a value, hence the explicit return;
  // the empty result then fails the caller's comparison too.
  if (file == nullptr) return {};
  std::vector<uint8_t> decoded;
  if (DGifSlurp(file) == GIF_OK && file->ImageCount == 1)
    decoded.assign(file->SavedImages[0].RasterBits, file->SavedImages[0].RasterBits + pixels);
  else
    ADD_FAILURE() << "giflib cannot read the stream: " << GifErrorString(file->Error);
  // Closing frees the saved images, so the indices have to be copied out before this.
  DGifCloseFile(file, &error);
  return decoded;
}

int WriteMemory(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// The bytes of giflib's own code stream of the indices, less its sub-blocks' lengths.
std::size_t GiflibCodeBytes(std::vector<uint8_t> indices, int codeSize) {
  std::vector<uint8_t> file;
  int error = 0;
  GifFileType* gif = EGifOpen(&file, WriteMemory, &error);
  ColorMapObject* map = GifMakeMapObject(1 << codeSize, nullptr);
  const int pixels = static_cast<int>(indices.size());
  const int width = static_cast<int>(WidthFor(indices.size()));
  EXPECT_EQ(EGifPutScreenDesc(gif, width, pixels / width, 8, 0, map), GIF_OK);
  EXPECT_EQ(EGifPutImageDesc(gif, 0, 0, width, pixels / width, false, nullptr), GIF_OK);
  // Taken after the image descriptor, so that the headers and the palette do not count.
  const std::size_t before = file.size();
  // EGifPutLine wants a pointer to mutable pixels, which is why the indices are passed by value.
  // One call may cover every row, and the last pixel makes it flush the code and write the end
  // block.
  EXPECT_EQ(EGifPutLine(gif, indices.data(), pixels), GIF_OK);
  const std::size_t blocks = file.size() - before - 1;  // before the end block
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  // Each sub-block of up to 255 bytes carries one length byte, so the blocks number blocks / 256
  // rounded up: 300 code bytes take 302 bytes in two blocks, and 302 - 2 is 300 again.
  return blocks - (blocks + 255) / 256;
}

std::vector<uint8_t> Random(std::size_t n, int codeSize, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> out(n);
  // The mask keeps each value below 2^codeSize, as GifLzwEncode requires.
  for (uint8_t& v : out) v = static_cast<uint8_t>(random() & ((1u << codeSize) - 1));
  return out;
}

// A random stretch of period symbols, repeated to n.
std::vector<uint8_t> Repeated(std::size_t n, std::size_t period, int codeSize) {
  const std::vector<uint8_t> once = Random(period, codeSize, 7);
  std::vector<uint8_t> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = once[i % period];
  return out;
}

struct TCase {
  std::string Name;
  int CodeSize;
  // Builds the indices only when the case runs, so the large inputs are not all held at once.
  std::function<std::vector<uint8_t>()> Make;
};

TEST(GifLzwTest, GiflibDecodesExactlyTheIndicesInNoMoreBytesThanItsOwnEncoder) {
  std::vector<TCase> cases = {
      {"a single pixel", 2, [] { return std::vector<uint8_t>{3}; }},
      {"a single pixel of 8 bits", 8, [] { return std::vector<uint8_t>{255}; }},
      {"two pixels, the second a new string's code", 2,
       [] {
         return std::vector<uint8_t>{1, 1};
       }},
      {"a run far longer than the table", 2, [] { return std::vector<uint8_t>(300000, 2); }},
      {"runs of every length, 8 bits", 8,
       [] {
         std::vector<uint8_t> out;
         for (int length = 1; out.size() < 200000; ++length)
           out.insert(out.end(), length, static_cast<uint8_t>(length));
         // Runs of 1 to 632 add up to 200028, so 28 pixels are cut to leave whole rows of 1000.
         // The cast wraps the index, so the run of 256 is of index 0.
         out.resize(200000);
         return out;
       }},
      // The full table holds the pattern: keeping it beats a clear.
      {"a pattern repeated after the table fills", 8, [] { return Repeated(150000, 3000, 8); }},
      // The full table is of no use for the second half.
      {"new noise after the table fills", 4,
       [] {
         std::vector<uint8_t> out = Repeated(100000, 2000, 4);
         const std::vector<uint8_t> noise = Random(100000, 4, 11);
         out.insert(out.end(), noise.begin(), noise.end());
         return out;
       }},
  };
  for (int codeSize = 2; codeSize <= 8; ++codeSize)
    cases.push_back({"noise filling the table several times, code size " + std::to_string(codeSize),
                     codeSize, [codeSize] { return Random(60000, codeSize, codeSize); }});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<uint8_t> indices = c.Make();
    const std::vector<uint8_t> code = GifLzwEncode(indices, c.CodeSize);
    EXPECT_EQ(DecodeWithGiflib(code, c.CodeSize, indices.size()), indices);
    EXPECT_LE(code.size(), GiflibCodeBytes(indices, c.CodeSize));
  }
}

TEST(GifLzwTest, TheEndCodeIsAsWideAsTheDecoderReadsItAfterItsLastAddition) {
  // Eleven codes, no string repeated: the clear code and three codes of 3 bits, eight of 4,
  // after which the decoder's table reaches 16 and it reads the end code in 5 bits: 49 bits.
  const std::vector<uint8_t> indices{0, 0, 1, 1, 2, 2, 3, 3, 0, 2, 1};
  const std::vector<uint8_t> code = GifLzwEncode(indices, 2);
  // 12 bits, then 32, then 5 make 49 and need a seventh byte. An end code of 4 bits would make 48,
  // exactly six bytes, so the size alone tells the two apart.
  EXPECT_EQ(code.size(), 7u);
  EXPECT_EQ(DecodeWithGiflib(code, 2, indices.size()), indices);
}

TEST(GifLzwTest, KeepingAFullTableThatStillMatchesBeatsClearingIt) {
  // At code size 8 a table of 4096 codes has 3838 left for strings after the 256 indices, the
  // clear code and the end code: room for a pattern of 3000 pixels, which comes 50 times.
  const std::vector<uint8_t> pattern = Repeated(150000, 3000, 8);
  // At least a tenth smaller than giflib's stream, in whole numbers.
  EXPECT_LT(GifLzwEncode(pattern, 8).size() * 10, GiflibCodeBytes(pattern, 8) * 9);
}

// Left half: noise, each pixel free to be 0, amid 0s. Right half: a repeated pattern, some of
// its pixels free too. Only choosing pixel by pixel codes both halves well.
TEST(GifLzwTest, PixelsFreeToBeZeroTakeWhicheverMakesTheLongerString) {
  constexpr std::size_t kWidth = 200, kHeight = 200;
  const std::vector<uint8_t> noise = Random(kWidth * kHeight, 6, 3);
  const std::vector<uint8_t> pattern = Repeated(kWidth * kHeight, 700, 6);
  std::vector<uint8_t> indices(kWidth * kHeight), zeroed(indices.size());
  std::vector<bool> orZero(indices.size());
  for (std::size_t i = 0; i < indices.size(); ++i) {
    // On the left a noise value of 30 is divisible by 3, so the pixel is free and has index 31; 31
    // is not, so the pixel is a fixed 0. On the right the pattern of 700 comes round every 1400
    // pixels, which is 7 rows.
    const bool left = i % kWidth < kWidth / 2;
    indices[i] = left ? static_cast<uint8_t>(1 + noise[i] % 63) : pattern[i];
    orZero[i] = noise[i] % 3 == 0;
    if (left && !orZero[i]) indices[i] = 0;
    // Zeroing every free pixel flattens the left half to 0s but punches holes in the right half's
    // pattern; keeping every index does the reverse.
    zeroed[i] = orZero[i] ? 0 : indices[i];
  }
  const std::vector<uint8_t> code = GifLzwEncode(indices, 6, orZero);
  const std::vector<uint8_t> decoded = DecodeWithGiflib(code, 6, indices.size());
  // Has to stop the test on a mismatch, since the loop below indexes decoded by pixel.
  ASSERT_EQ(decoded.size(), indices.size());
  for (std::size_t i = 0; i < indices.size(); ++i)
    ASSERT_TRUE(decoded[i] == indices[i] || (orZero[i] && decoded[i] == 0)) << "pixel " << i;
  EXPECT_LT(code.size(), GifLzwEncode(indices, 6).size());
  EXPECT_LT(code.size(), GifLzwEncode(zeroed, 6).size());
}

TEST(GifLzwTest, CodeSizeIsTheLargestIndexsBitsAndAtLeastTwo) {
  // 31 and 32 lie on either side of a step in width, and 0 alone shows the minimum of 2.
  const std::vector<std::pair<std::vector<uint8_t>, int>> cases = {
      {{0}, 2}, {{0, 1, 3}, 2}, {{4}, 3}, {{0, 31, 2}, 5}, {{32}, 6}, {{255, 0}, 8}};
  for (const auto& [indices, codeSize] : cases) EXPECT_EQ(GifLzwCodeSize(indices), codeSize);
}

}  // namespace
