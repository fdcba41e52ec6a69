#include "sprite/was_decode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "sprite/rgb565.h"
#include "sprite/was_codes.h"

namespace {

// Cells are written as 16-bit words, alpha in the low byte.
static_assert(std::endian::native == std::endian::little);

// Codes write cells 16 at a time and at least 32 of them, so a code may write up to 31 cells past
// its own (into later cells of the row, which their own codes overwrite, or into the row buffer's
// slack); it reads up to the 64 bytes after the code byte.
constexpr int kChunk = 16;
constexpr std::size_t kSpillCells = 2 * kChunk;
constexpr std::size_t kLookahead = 1 + 64;

// What one code byte does, so that the fast path needs no branch on the kind of code: with p[0]
// the code, cell i of the code is the word (p[1 + i] << 8 & literalMask) |
// (p[fillAt] | p[fillAt + 1] << 8) & fillMask | fillConst, alpha in the low byte and index in the
// high one. Every field is ready to use as it is; the chain from one code to the next reads
// kCodeBytes instead, which needs no shift to find an entry.
struct alignas(16) TCode {
  uint8_t count = 0;  // cells covered
  uint8_t bytes = 1;  // the code and the bytes that follow it
  uint8_t fillAt = 0;
  int32_t literalMask = 0;  // all ones for a literal run
  uint16_t fillMask = 0, fillConst = 0;
};
static_assert(sizeof(TCode) == 16);

// A code whose cells all take the fill word.
constexpr TCode Fill(uint8_t count, uint8_t bytes, uint8_t fillAt, uint16_t fillMask,
                     uint16_t fillConst) {
  return {count, bytes, fillAt, 0, fillMask, fillConst};
}

constexpr std::array<TCode, 256> MakeCodes() {
  // The index byte's place in the word, with or without the alpha bits of the low byte.
  constexpr uint16_t kIndex = 0xFF00, kIndexAndAlpha = kIndex | kWasAlphaBits;
  std::array<TCode, 256> codes{};
  for (int c = 1; c < 256; ++c) {
    const auto code = static_cast<uint8_t>(c);
    const auto n = static_cast<uint8_t>(WasCodeCount(code));
    const auto bytes = static_cast<uint8_t>(1 + WasCodeFollowing(code));
    switch (WasCodeKind(code)) {
      case TWasCode::AlphaPixel:  // alpha from the code, then the index
        codes[c] = Fill(n, bytes, 0, kIndexAndAlpha, 0);
        break;
      case TWasCode::AlphaRun:  // alpha byte, index byte
        codes[c] = Fill(n, bytes, 1, kIndexAndAlpha, 0);
        break;
      case TWasCode::LiteralRun:
        codes[c] = {n, bytes, 0, -1, 0, kOpaqueAlpha};
        break;
      case TWasCode::RepeatRun:
        codes[c] = Fill(n, bytes, 0, kIndex, kOpaqueAlpha);
        break;
      case TWasCode::Skip:
      case TWasCode::EndOfRow:
        codes[c] = Fill(n, bytes, 0, 0, 0);
        break;
    }
  }
  return codes;
}
constexpr std::array<TCode, 256> kCodes = MakeCodes();
// The code lengths alone: reading a code and then its length is the chain that bounds the
// decoder's speed.
constexpr std::array<uint8_t, 256> kCodeBytes = [] {
  std::array<uint8_t, 256> bytes{};
  for (int c = 0; c < 256; ++c) bytes[c] = kCodes[c].bytes;
  return bytes;
}();
// So that a code read with kLookahead bytes in hand needs no check of its own length.
static_assert(std::ranges::all_of(kCodes, [](const TCode& c) { return c.bytes < kLookahead; }));

#if defined(__SSE2__)
using TWords = __m128i;
inline TWords Broadcast16(uint16_t word) { return _mm_set1_epi16(static_cast<short>(word)); }
inline TWords IndexMask(int32_t mask) { return _mm_set1_epi32(mask); }

// Writes 16 cells: the bytes at indices & mask as index bytes, ORed with fill.
inline void StoreChunk(TWasCell* out, const uint8_t* indices, TWords mask, TWords fill) {
  const __m128i bytes =
      _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(indices)), mask);
  const __m128i zero = _mm_setzero_si128();
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                   _mm_or_si128(_mm_unpacklo_epi8(zero, bytes), fill));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8),
                   _mm_or_si128(_mm_unpackhi_epi8(zero, bytes), fill));
}
#else
using TWords = uint16_t;
inline TWords Broadcast16(uint16_t word) { return word; }
inline TWords IndexMask(int32_t mask) { return static_cast<uint16_t>(mask); }

inline void StoreChunk(TWasCell* out, const uint8_t* indices, TWords mask, TWords fill) {
  for (int i = 0; i < kChunk; ++i) {
    const auto word = static_cast<uint16_t>((indices[i] << 8 & mask) | fill);
    out[i] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8)};
  }
}
#endif

std::string RowError(int32_t row) { return "第" + std::to_string(row) + "行遇到错误数据啦！"; }

// Decodes the codes of row r at the reader's position into a buffer of width + kSpillCells cells.
void DecodeRow(TByteReader& reader, TWasCell* row, int32_t width, int32_t r) {
  TByteReader in = reader;  // a local copy, so that its position stays in a register
  uint8_t tail[kLookahead];
  int64_t x = 0;  // as wide as a pointer, so that row + x takes no widening
  while (x < width) {
    // Every code's bytes lie within kLookahead; near the end of the file the code is read from a
    // zero-padded copy of what is left, once it is known to lie within that.
    const uint8_t* p;
    if (in.Holds(kLookahead)) [[likely]] {
      p = in.Peek(kLookahead);
    } else {
      const std::size_t available = in.Remaining();
      if (available == 0) throw EReadPastEnd();
      std::memset(tail, 0, sizeof tail);
      std::memcpy(tail, in.Peek(available), available);
      if (kCodes[tail[0]].bytes > available) throw EReadPastEnd();
      p = tail;
    }
    const uint8_t code = p[0];
    if (code == kWasEndOfRow) {
      std::memset(row + x, 0, sizeof(TWasCell) * static_cast<std::size_t>(width - x));
      in.Skip(1);
      break;
    }
    const TCode& c = kCodes[code];
    const int32_t n = c.count;
    if (n > width - x) throw Exception(RowError(r));
    uint16_t word;
    std::memcpy(&word, p + c.fillAt, sizeof word);
    const auto fill = static_cast<uint16_t>((word & c.fillMask) | c.fillConst);
    const TWords mask = IndexMask(c.literalMask), words = Broadcast16(fill);
    // Two chunks unconditionally cover nearly every code without a branch on its length.
    TWasCell* const out = row + x;
    StoreChunk(out, p + 1, mask, words);
    StoreChunk(out + kChunk, p + 1 + kChunk, mask, words);
    for (int32_t i = 2 * kChunk; i < n; i += kChunk) StoreChunk(out + i, p + 1 + i, mask, words);
    in.Skip(kCodeBytes[code]);
    x += n;
  }
  reader = in;
}

}  // namespace

int64_t ReadWasImageRecord(TByteReader& reader, TWasImage& image) {
  image.KeyX = reader.I32();
  image.KeyY = reader.I32();
  image.Width = reader.I32();
  image.Height = reader.I32();
  if (image.Height < 0 || (image.Width < 0 && image.Height > 0))
    throw Exception("图片的宽度或高度错误！");
  const int64_t cells = int64_t{image.Width} * image.Height;
  if (cells > kMaxImageCells) throw Exception("图片太大，无法载入！");
  return cells;
}

std::size_t WasRecordEnd(std::span<const uint8_t> file, std::size_t start) {
  TByteReader reader(file);
  reader.Seek(start);
  TWasImage image;
  const int64_t cells = ReadWasImageRecord(reader, image);
  const std::size_t rowTable = start + kWasImageRecordSize;
  reader.Seek(rowTable + 4 * static_cast<std::size_t>(image.Height));
  std::size_t end = reader.Position();
  if (cells == 0) return end;
  for (int32_t r = 0; r < image.Height; ++r) {
    reader.Seek(rowTable + 4 * static_cast<std::size_t>(r));
    reader.Seek(start + reader.U32());
    for (int32_t x = 0; x < image.Width;) {
      const uint8_t code = reader.U8();
      if (code == kWasEndOfRow) break;
      if (WasCodeCount(code) > image.Width - x) throw Exception(RowError(r));
      x += WasCodeCount(code);
      reader.Skip(static_cast<std::size_t>(WasCodeFollowing(code)));
    }
    end = std::max(end, reader.Position());
  }
  return end;
}

void DecodeWasImage(TWasImage& image, TByteReader& reader, TWasDecodeScratch& scratch) {
  const std::size_t start = reader.Position();
  const int64_t cells = ReadWasImageRecord(reader, image);
  const std::size_t rowTable = start + kWasImageRecordSize;
  if (reader.Remaining() / 4 < static_cast<std::size_t>(image.Height))
    throw Exception("图片的行偏移表超出文件范围！");

  if (cells == 0) {
    image.Cells.clear();
    return;
  }
  // Each row is decoded into the row buffer and appended, so that no cell is written twice.
  const auto width = static_cast<std::size_t>(image.Width);
  if (scratch.Row.size() < width + kSpillCells) scratch.Row.resize(width + kSpillCells);
  image.Cells.clear();
  image.Cells.reserve(static_cast<std::size_t>(cells));
  for (int32_t r = 0; r < image.Height; ++r) {
    try {
      reader.Seek(rowTable + 4 * static_cast<std::size_t>(r));
      reader.Seek(start + reader.U32());
      const std::size_t rowStart = reader.Position();
      DecodeRow(reader, scratch.Row.data(), image.Width, r);
      scratch.RowBytesLeft -= static_cast<int64_t>(reader.Position() - rowStart);
      if (scratch.RowBytesLeft < 0) throw Exception("图片的行数据重复读取太多，无法载入！");
    } catch (const EReadPastEnd&) {
      throw Exception("第" + std::to_string(r) + "行的数据超出文件范围！");
    }
    image.Cells.insert(image.Cells.end(), scratch.Row.data(), scratch.Row.data() + width);
  }
}
