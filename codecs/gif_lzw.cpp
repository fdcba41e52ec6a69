#include "codecs/gif_lzw.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <numeric>
#include <tuple>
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

  // The code of prefix followed by index, or -1.
  int Find(int prefix, uint8_t index) const {
    const TSlot& slot = slots_[Slot(Key(prefix, index))];
    return slot.Generation == generation_ ? slot.Code : -1;
  }
  // Gives prefix followed by index, not in the table, the next code.
  void Add(int prefix, uint8_t index) {
    const uint32_t key = Key(prefix, index);
    slots_[Slot(key)] = {key, generation_, static_cast<uint16_t>(next_)};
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
  static uint32_t Key(int prefix, uint8_t index) {
    return static_cast<uint32_t>(prefix) << 8 | index;
  }
  // The slot of key, or the free one where it would go.
  std::size_t Slot(uint32_t key) const {
    std::size_t s = (key * 2654435761u) >> (32 - kSlotBits);
    while (slots_[s].Generation == generation_ && slots_[s].Key != key) s = (s + 1) & (kSlots - 1);
    return s;
  }

  int clear_;
  int codeSize_;
  std::vector<TSlot> slots_;
  uint32_t generation_ = 0;
  int next_ = 0;
  int bits_ = 0;
};

// The pixels to code: each its own index, or index 0 where OrZero allows.
class TPixels {
 public:
  TPixels(std::span<const uint8_t> indices, const std::vector<bool>& orZero)
      : indices_(indices), orZero_(orZero) {}
  std::size_t Size() const { return indices_.size(); }

  // The longest string of the table that is string followed by the pixels from pos: its code
  // and the position after it. Of two as long, the one of the pixels' own indices.
  std::pair<int, std::size_t> Longest(const TStringTable& table, int string, std::size_t pos) {
    std::pair<int, std::size_t> best{string, pos};
    branches_.assign(1, best);
    while (!branches_.empty()) {
      auto [code, at] = branches_.back();
      branches_.pop_back();
      for (; at < Size(); ++at) {
        const int own = table.Find(code, indices_[at]);
        const int zero = Free(at) ? table.Find(code, 0) : -1;
        if (own >= 0 && zero >= 0) branches_.push_back({zero, at + 1});
        if (own < 0 && zero < 0) break;
        code = own >= 0 ? own : zero;
      }
      if (at > best.second) best = {code, at};
    }
    return best;
  }
  // The index a string starting at pos begins with: the one that starts the longer string.
  uint8_t First(const TStringTable& table, std::size_t pos) {
    const uint8_t own = indices_[pos];
    if (!Free(pos)) return own;
    const std::size_t ownEnd = Longest(table, own, pos + 1).second;
    return Longest(table, 0, pos + 1).second > ownEnd ? 0 : own;
  }

 private:
  bool Free(std::size_t pos) const { return !orZero_.empty() && orZero_[pos]; }

  std::span<const uint8_t> indices_;
  const std::vector<bool>& orZero_;
  std::vector<std::pair<int, std::size_t>> branches_;  // strings still to follow
};

// Codes pixels from pos, where the next string starts with index first, by longest matches up
// to stop or, for a table not yet full, until it fills. Returns the position after the last
// string coded, and leaves first as the index the string there starts with: the table's last
// string ends with it, so the next string must start with it.
std::size_t Code(TPixels& pixels, std::size_t pos, std::size_t stop, TStringTable& table,
                 uint8_t& first, std::vector<TCode>& out) {
  const bool filling = !table.Full();
  while (pos < stop && !(filling && table.Full())) {
    int string = 0;
    std::tie(string, pos) = pixels.Longest(table, first, pos + 1);
    out.push_back({static_cast<uint16_t>(string), static_cast<uint8_t>(table.Bits())});
    if (pos == pixels.Size()) break;
    first = pixels.First(table, pos);
    if (filling) table.Add(string, first);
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

std::vector<uint8_t> GifLzwEncode(std::span<const uint8_t> indices, int codeSize,
                                  const std::vector<bool>& orZero) {
  TPixels pixels(indices, orZero);
  const uint16_t clear = static_cast<uint16_t>(1 << codeSize);
  TStringTable table(codeSize), fresh(codeSize);
  std::vector<TCode> codes{{clear, static_cast<uint8_t>(codeSize + 1)}};
  std::size_t pos = 0;
  uint8_t first = pixels.Size() > 0 ? pixels.First(table, 0) : 0;
  pos = Code(pixels, pos, pixels.Size(), table, first, codes);
  std::vector<TCode> withFresh, withFull;
  while (pos < pixels.Size()) {
    // The table is full: try a new one until it fills, against the full one over as far.
    fresh.Reset();
    withFresh.assign({{clear, kMaxBits}});
    uint8_t freshFirst = pixels.First(fresh, pos);
    const std::size_t freshEnd = Code(pixels, pos, pixels.Size(), fresh, freshFirst, withFresh);
    withFull.clear();
    uint8_t fullFirst = first;
    const std::size_t fullEnd = Code(pixels, pos, freshEnd, table, fullFirst, withFull);
    const bool clearing = BitsOf(withFresh) < BitsOf(withFull);
    const std::vector<TCode>& chosen = clearing ? withFresh : withFull;
    codes.insert(codes.end(), chosen.begin(), chosen.end());
    if (clearing) std::swap(table, fresh);
    first = clearing ? freshFirst : fullFirst;
    pos = clearing ? freshEnd : fullEnd;
  }
  codes.push_back({static_cast<uint16_t>(clear + 1), static_cast<uint8_t>(table.EndBits())});
  return Pack(codes);
}
