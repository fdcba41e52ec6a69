#include "codecs/gif_lzw.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <numeric>
#include <utility>

namespace {

constexpr int kMaxCodes = 4096;
constexpr int kMaxBits = 12;

// A code as written: its value and its width in bits.
struct TCode {
  uint16_t Value;
  uint8_t Bits;
};

int64_t BitsOf(const std::vector<TCode>& codes) {
  return std::accumulate(codes.begin(), codes.end(), int64_t{0},
                         [](int64_t sum, TCode c) { return sum + c.Bits; });
}

// The strings of one table: the code of each (prefix code, next index) pair, in an open hash
// whose entries of an earlier table (an older generation) count as empty.
class TStringTable {
 public:
  explicit TStringTable(int codeSize) : clear_(1 << codeSize), codeSize_(codeSize), slots_(kSlots) {
    Reset();
  }

  void Reset() {
    ++generation_;
    next_ = clear_ + 2;
    bits_ = codeSize_ + 1;
  }
  bool Full() const { return next_ == kMaxCodes; }
  // The width of the next code.
  int Bits() const { return bits_; }
  // The width of the end code after the last one, read after the decoder's own addition.
  int EndBits() const { return !Full() && next_ == 1 << bits_ ? bits_ + 1 : bits_; }

  // The code of prefix followed by index, or -1; a miss leaves its slot for Add.
  int Find(int prefix, uint8_t index) {
    const uint32_t key = static_cast<uint32_t>(prefix) << 8 | index;
    std::size_t s = (key * 2654435761u) >> (32 - kSlotBits);
    while (slots_[s].Generation == generation_) {
      if (slots_[s].Key == key) return slots_[s].Code;
      s = (s + 1) & (kSlots - 1);
    }
    miss_ = s;
    missKey_ = key;
    return -1;
  }
  // Gives the last missed string the next code.
  void Add() {
    slots_[miss_] = {missKey_, generation_, static_cast<uint16_t>(next_)};
    if (next_ == 1 << bits_) ++bits_;
    ++next_;
  }

 private:
  static constexpr int kSlotBits = 13;  // twice the largest table
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  struct TSlot {
    uint32_t Key = 0;
    uint32_t Generation = 0;
    uint16_t Code = 0;
  };

  int clear_;
  int codeSize_;
  std::vector<TSlot> slots_;
  uint32_t generation_ = 0;
  int next_ = 0;
  int bits_ = 0;
  std::size_t miss_ = 0;
  uint32_t missKey_ = 0;
};

// Codes indices from pos by longest matches, up to stop, or, for a table not yet full, until
// it fills. Returns the position after the last string coded.
std::size_t Code(std::span<const uint8_t> indices, std::size_t pos, std::size_t stop,
                 TStringTable& table, std::vector<TCode>& out) {
  const bool filling = !table.Full();
  while (pos < stop && !(filling && table.Full())) {
    int prefix = indices[pos++];
    int code = 0;
    while (pos < indices.size() && (code = table.Find(prefix, indices[pos])) >= 0) {
      prefix = code;
      ++pos;
    }
    out.push_back({static_cast<uint16_t>(prefix), static_cast<uint8_t>(table.Bits())});
    if (pos < indices.size() && filling) table.Add();
  }
  return pos;
}

std::vector<uint8_t> Pack(const std::vector<TCode>& codes) {
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>((BitsOf(codes) + 7) / 8));
  uint64_t pending = 0;
  int pendingBits = 0;
  for (const TCode c : codes) {
    pending |= uint64_t{c.Value} << pendingBits;
    pendingBits += c.Bits;
    for (; pendingBits >= 8; pendingBits -= 8, pending >>= 8)
      bytes.push_back(static_cast<uint8_t>(pending));
  }
  if (pendingBits > 0) bytes.push_back(static_cast<uint8_t>(pending));
  return bytes;
}

}  // namespace

int GifLzwCodeSize(std::span<const uint8_t> indices) {
  uint8_t largest = 0;
  for (const uint8_t index : indices) largest |= index;
  return std::max(2, static_cast<int>(std::bit_width(largest)));
}

std::vector<uint8_t> GifLzwEncode(std::span<const uint8_t> indices, int codeSize) {
  const uint16_t clear = static_cast<uint16_t>(1 << codeSize);
  TStringTable table(codeSize), fresh(codeSize);
  std::vector<TCode> codes{{clear, static_cast<uint8_t>(codeSize + 1)}};
  std::size_t pos = Code(indices, 0, indices.size(), table, codes);
  std::vector<TCode> withFresh, withFull;
  while (pos < indices.size()) {
    // The table is full: try a new one until it fills, against the full one over as far.
    fresh.Reset();
    withFresh.assign({{clear, kMaxBits}});
    const std::size_t freshEnd = Code(indices, pos, indices.size(), fresh, withFresh);
    withFull.clear();
    const std::size_t fullEnd = Code(indices, pos, freshEnd, table, withFull);
    if (BitsOf(withFresh) < BitsOf(withFull)) {
      codes.insert(codes.end(), withFresh.begin(), withFresh.end());
      std::swap(table, fresh);
      pos = freshEnd;
    } else {
      codes.insert(codes.end(), withFull.begin(), withFull.end());
      pos = fullEnd;
    }
  }
  codes.push_back({static_cast<uint16_t>(clear + 1), static_cast<uint8_t>(table.EndBits())});
  return Pack(codes);
}
