#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Appends to bytes it does not own: little-endian numbers and plain bytes. The *At forms write
// over bytes already there, for offsets known only once what they point at is written.
class TByteWriter {
 public:
  explicit TByteWriter(std::vector<uint8_t>& bytes) : bytes_(bytes) {}

  std::size_t Size() const { return bytes_.size(); }

  void U8(uint8_t value) { bytes_.push_back(value); }
  void U16(uint16_t value) {
    U8(static_cast<uint8_t>(value));
    U8(static_cast<uint8_t>(value >> 8));
  }
  void U32(uint32_t value) {
    U16(static_cast<uint16_t>(value));
    U16(static_cast<uint16_t>(value >> 16));
  }
  void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
  void Bytes(std::span<const uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  }
  // n zero bytes, to be written over later.
  void Zeros(std::size_t n) { bytes_.resize(bytes_.size() + n, 0); }

  // Writes over the four bytes at offset at, which must lie within what is written.
  void U32At(std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes_.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
  }

 private:
  std::vector<uint8_t>& bytes_;
};
