#include "sprite/was_decode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Cells are written as 16-bit words, alpha in the low byte.
static_assert(std::endian::native == std::endian::little);

// Largest image accepted: 64 Mi cells (128 MiB), far beyond any real sprite frame, small enough
// that a forged size cannot exhaust memory.
constexpr int64_t kMaxImageCells = int64_t{1} << 26;

// Codes write cells 16 at a time and at least 32 of them, so a code may write up to 31 cells past
// its own (into later cells, which their own codes overwrite, or into the scratch buffer's slack);
// it reads up to the 64 bytes after the code byte.
constexpr int kChunk = 16;
constexpr std::size_t kSpillCells = 2 * kChunk;
constexpr std::size_t kLookahead = 1 + 64;

enum : uint8_t { kNoSpan, kOpaqueSpan, kPartialSpan };

// What one code byte does, so that the fast path needs no branch on the kind of code: the cell
// value is alpha = (p[1] & alphaMask) | alphaConst and index = p[indexAt] & indexMask, p[0] being
// the code. Eight bytes, so that finding an entry adds nothing to the chain from one code to the
// next.
struct alignas(8) TCode {
  uint8_t count = 0;     // cells covered
  uint8_t bytes = 1;     // the code and the bytes that follow it
  bool literal = false;  // one index byte a cell, alpha 32
  uint8_t alphaMask = 0, alphaConst = 0;
  uint8_t indexAt = 0, indexMask = 0;
  uint8_t span = kNoSpan;
};
static_assert(sizeof(TCode) == 8);

constexpr std::array<TCode, 256> MakeCodes() {
  std::array<TCode, 256> codes{};
  for (int c = 1; c < 256; ++c) {
    TCode& t = codes[c];
    const uint8_t n = static_cast<uint8_t>(c & 0x3F);
    switch (c >> 6) {
      case 0:
        if (c & 0x20)  // alpha pixel: alpha from the code, then the index
          t = {1, 2, false, 0, static_cast<uint8_t>(c & 0x1F), 1, 0xFF, kPartialSpan};
        else  // alpha run: alpha byte, index byte
          t = {static_cast<uint8_t>(c & 0x1F), 3, false, 0x1F, 0, 2, 0xFF, kPartialSpan};
        break;
      case 1:
        t = {n, static_cast<uint8_t>(1 + n), true, 0, 32, 0, 0, n ? kOpaqueSpan : kNoSpan};
        break;
      case 2:
        t = {n, 2, false, 0, 32, 1, 0xFF, n ? kOpaqueSpan : kNoSpan};
        break;
      default:
        t = {n, 1, false, 0, 0, 0, 0, kNoSpan};
        break;
    }
  }
  return codes;
}
constexpr std::array<TCode, 256> kCodes = MakeCodes();

// Writes 16 cells: alpha 32 with the 16 indices at literal, or fill everywhere.
inline void StoreChunk(TWasCell* out, const uint8_t* literal, bool isLiteral, uint16_t fill) {
#if defined(__SSE2__)
  const __m128i indices = _mm_loadu_si128(reinterpret_cast<const __m128i*>(literal));
  const __m128i opaque = _mm_set1_epi8(32);
  const __m128i mask = _mm_set1_epi8(isLiteral ? -1 : 0);
  const __m128i value = _mm_set1_epi16(static_cast<short>(fill));
  const __m128i lo = _mm_unpacklo_epi8(opaque, indices);
  const __m128i hi = _mm_unpackhi_epi8(opaque, indices);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                   _mm_or_si128(_mm_and_si128(mask, lo), _mm_andnot_si128(mask, value)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8),
                   _mm_or_si128(_mm_and_si128(mask, hi), _mm_andnot_si128(mask, value)));
#else
  const TWasCell cell{static_cast<uint8_t>(fill), static_cast<uint8_t>(fill >> 8)};
  for (int i = 0; i < kChunk; ++i) out[i] = isLiteral ? TWasCell{32, literal[i]} : cell;
#endif
}

std::string RowError(int32_t row) { return "第" + std::to_string(row) + "行遇到错误数据啦！"; }

// Decodes the codes of one row into cells[0, width) and appends its runs to the scratch lists.
class TRowDecoder {
 public:
  TRowDecoder(TByteReader& reader, TWasDecodeScratch& scratch)
      : reader_(reader), scratch_(scratch) {}

  uint32_t OpaqueCount() const { return opaque_; }
  uint32_t PartialCount() const { return partial_; }

  void Decode(TWasCell* row, int32_t width, int32_t r) {
    TByteReader in = reader_;  // a local copy, so that its position stays in a register
    // Every code that adds a run reads at least two bytes; one more slot takes the unused write.
    Reserve(std::max(opaque_, partial_) + std::min<std::size_t>(width, in.Remaining() / 2) + 1);
    TWasSpan* const opaque = scratch_.Opaque.data();
    TWasSpan* const partial = scratch_.Partial.data();
    uint32_t opaqueCount = opaque_, partialCount = partial_;
    uint8_t tail[kLookahead];
    int32_t x = 0;
    while (x < width) {
      // Near the end of the file the code is read from a zero-padded copy of what is left.
      const uint8_t* p = in.Peek(kLookahead);
      std::size_t available = kLookahead;
      if (p == nullptr) {
        available = in.Remaining();
        if (available == 0) throw EReadPastEnd();
        std::memset(tail, 0, sizeof tail);
        std::memcpy(tail, in.Peek(available), available);
        p = tail;
      }
      const uint8_t code = p[0];
      if (code == 0) {
        std::memset(row + x, 0, sizeof(TWasCell) * static_cast<std::size_t>(width - x));
        in.Skip(1);
        break;
      }
      const TCode& c = kCodes[code];
      const int32_t n = c.count;
      if (n > width - x) throw Exception(RowError(r));
      if (c.bytes > available) throw EReadPastEnd();
      const uint16_t fill = static_cast<uint16_t>(((p[1] & c.alphaMask) | c.alphaConst) |
                                                  (p[c.indexAt] & c.indexMask) << 8);
      // Two chunks unconditionally cover nearly every code without a branch on its length.
      StoreChunk(row + x, p + 1, c.literal, fill);
      StoreChunk(row + x + kChunk, p + 1 + kChunk, c.literal, fill);
      for (int32_t i = 2 * kChunk; i < n; i += kChunk)
        StoreChunk(row + x + i, p + 1 + i, c.literal, fill);
      opaque[opaqueCount] = {x, n};
      opaqueCount += c.span == kOpaqueSpan;
      partial[partialCount] = {x, n};
      partialCount += c.span == kPartialSpan;
      in.Skip(c.bytes);
      x += n;
    }
    reader_ = in;
    opaque_ = opaqueCount;
    partial_ = partialCount;
  }

 private:
  // Both lists get at least size slots.
  void Reserve(std::size_t size) {
    if (size <= scratch_.Opaque.size() && size <= scratch_.Partial.size()) return;
    size = std::max(size, 2 * scratch_.Opaque.size());
    scratch_.Opaque.resize(size);
    scratch_.Partial.resize(size);
  }

  TByteReader& reader_;
  TWasDecodeScratch& scratch_;
  uint32_t opaque_ = 0;
  uint32_t partial_ = 0;
};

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

void TWasFile::DecodeImage(TWasImage& image, TWasSpans& spans, TByteReader& reader,
                           TWasDecodeScratch& scratch) {
  const std::size_t start = reader.Position();
  const int64_t cells = ReadWasImageRecord(reader, image);
  const std::size_t rowTable = start + kWasImageRecordSize;
  if (reader.Remaining() / 4 < static_cast<std::size_t>(image.Height))
    throw Exception("图片的行偏移表超出文件范围！");

  spans.Clear(image.Height);
  if (cells == 0) {
    image.Cells.clear();
    return;
  }
  const auto size = static_cast<std::size_t>(cells);
  if (scratch.Cells.size() < size + kSpillCells) scratch.Cells.resize(size + kSpillCells);
  TRowDecoder decoder(reader, scratch);
  for (int32_t r = 0; r < image.Height; ++r) {
    try {
      reader.Seek(rowTable + 4 * static_cast<std::size_t>(r));
      reader.Seek(start + reader.U32());
      const std::size_t rowStart = reader.Position();
      decoder.Decode(scratch.Cells.data() + static_cast<std::size_t>(r) * image.Width, image.Width,
                     r);
      scratch.RowBytesLeft -= static_cast<int64_t>(reader.Position() - rowStart);
      if (scratch.RowBytesLeft < 0) throw Exception("图片的行数据重复读取太多，无法载入！");
    } catch (const EReadPastEnd&) {
      throw Exception("第" + std::to_string(r) + "行的数据超出文件范围！");
    }
    spans.OpaqueFirst[r + 1] = decoder.OpaqueCount();
    spans.PartialFirst[r + 1] = decoder.PartialCount();
  }
  image.Cells.assign(scratch.Cells.begin(),
                     scratch.Cells.begin() + static_cast<std::ptrdiff_t>(size));
  spans.Opaque.assign(scratch.Opaque.begin(), scratch.Opaque.begin() + decoder.OpaqueCount());
  spans.Partial.assign(scratch.Partial.begin(), scratch.Partial.begin() + decoder.PartialCount());
}
