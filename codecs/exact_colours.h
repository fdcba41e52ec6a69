#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The distinct colours of an image while they are few, each with its entry in a palette that
// holds them exactly: entries in the order the colours were first added, until Swap or Sort.
// Colours are any 32-bit words (pixel words, colour words). Once more colours than the limit
// are added, the colours are too many and nothing more is kept.
class TExactColours {
 public:
  static constexpr std::size_t kMaxLimit = 256;

  explicit TExactColours(std::size_t limit = kMaxLimit);

  // Adds colour; true when it is new and took the last entry.
  bool Add(uint32_t colour);
  // Counts the colours as too many from now on.
  void MarkTooMany() { tooMany_ = true; }
  bool TooMany() const { return tooMany_; }

  const std::vector<uint32_t>& Colours() const { return colours_; }
  // The entry of a colour added, while the colours are not too many.
  uint8_t IndexOf(uint32_t colour) const { return entries_[Find(colour)]; }

  // Exchanges the colours of entries a and b.
  void Swap(std::size_t a, std::size_t b);
  // Puts the entries in increasing order of colour.
  void Sort();

 private:
  // The slot of colour, or the empty slot where it would go.
  std::size_t Find(uint32_t colour) const;

  // Open addressing over four times the largest palette; a slot holds its colour plus 2^32, 0
  // when empty, and its entry beside it.
  static constexpr std::size_t kSlots = 4 * kMaxLimit;
  std::array<uint64_t, kSlots> slots_{};
  std::array<uint8_t, kSlots> entries_{};
  std::vector<uint32_t> colours_;
  std::size_t limit_;
  bool tooMany_ = false;
};
