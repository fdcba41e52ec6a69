#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/error.h"

// Raised by TByteReader for any read or seek past its bytes; callers that know what was being
// read turn it into a message for the user.
class EReadPastEnd : public Exception {
 public:
  EReadPastEnd() : Exception("读取位置超出文件范围！") {}
};

// A read position over bytes it does not own. Every access is checked against the end; nothing
// past it is ever touched. Multi-byte numbers are little-endian, but for U32BE.
class TByteReader {
 public:
  explicit TByteReader(std::span<const uint8_t> bytes)
      : begin_(bytes.data()), pos_(bytes.data()), end_(bytes.data() + bytes.size()) {}

  std::size_t Size() const { return static_cast<std::size_t>(end_ - begin_); }
  std::size_t Position() const { return static_cast<std::size_t>(pos_ - begin_); }
  std::size_t Remaining() const { return static_cast<std::size_t>(end_ - pos_); }

  // Any position up to and including the end is valid.
  void Seek(std::size_t pos) {
    if (pos > Size()) throw EReadPastEnd();
    pos_ = begin_ + pos;
  }

  // The next n bytes, to be read before the next call.
  const uint8_t* Take(std::size_t n) {
    if (n > Remaining()) throw EReadPastEnd();
    const uint8_t* p = pos_;
    pos_ += n;
    return p;
  }

  // Whether at least n bytes remain, so that Peek(n) returns them.
  bool Holds(std::size_t n) const { return n <= Remaining(); }
  // The next n bytes without moving, or nullptr when fewer remain. A loop over short items peeks
  // at as many bytes as its longest item takes, reads within them and moves on with Skip.
  const uint8_t* Peek(std::size_t n) const { return Holds(n) ? pos_ : nullptr; }
  // Moves past bytes already seen through Peek.
  void Skip(std::size_t n) { Take(n); }

  uint8_t U8() { return *Take(1); }
  uint16_t U16() {
    const uint8_t* p = Take(2);
    return static_cast<uint16_t>(p[0] | p[1] << 8);
  }
  uint32_t U32() {
    const uint8_t* p = Take(4);
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  // Big-endian, as PNG stores its numbers.
  uint32_t U32BE() {
    const uint8_t* p = Take(4);
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
  }

  // Copies up to n bytes into dest and returns how many there were; never fails.
  std::size_t ReadUpTo(void* dest, std::size_t n) {
    const std::size_t count = std::min(n, Remaining());
    if (count > 0) std::memcpy(dest, pos_, count);
    pos_ += count;
    return count;
  }

 private:
  // pos_ stays within [begin_, end_].
  const uint8_t* begin_;
  const uint8_t* pos_;
  const uint8_t* end_;
};
