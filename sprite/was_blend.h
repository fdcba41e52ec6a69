#pragma once

#include <cstddef>
#include <cstdint>

// Source bytes are colour values with their two low bits free (multiples of 4), which carry the
// kind of the byte's cell so that a chunk of bytes can be classed without reading its alpha.
inline constexpr uint8_t kOpaqueFlag = 0x01;   // alpha 32
inline constexpr uint8_t kPartialFlag = 0x02;  // alpha 1..31
inline constexpr uint8_t kFlagBits = kOpaqueFlag | kPartialFlag;

// d + (s - d) * a / 32 for a in 0..32, the division truncating toward zero (a negative product
// is raised by 31 before the arithmetic shift): the stage's blend of one channel.
inline uint8_t BlendChannel(int d, int s, int a) {
  const int t = (s - d) * a;
  return static_cast<uint8_t>(d + ((t + ((t >> 31) & 31)) >> 5));
}

// With c = s[k] without its flags: d[k] = d[k] + (c - d[k]) * a[k] / 32 for k in [0, n), the
// division truncating toward zero; a[k] lies in 0..32 and s[k]'s flags match it. Touches no byte
// outside the three ranges.
using TBlendBytes = void (*)(uint8_t* d, const uint8_t* s, const uint8_t* a, std::size_t n);

// The fastest version this processor runs, chosen once.
TBlendBytes BlendBytesFunction();

// One byte at a time: the rule itself, for short ranges.
void BlendBytesScalar(uint8_t* d, const uint8_t* s, const uint8_t* a, std::size_t n);

#if defined(__x86_64__)
// 16 bytes at a time; every x86-64 processor runs it.
void BlendBytesSse2(uint8_t* d, const uint8_t* s, const uint8_t* a, std::size_t n);
// 32 bytes at a time; only for a processor that supports AVX2.
void BlendBytesAvx2(uint8_t* d, const uint8_t* s, const uint8_t* a, std::size_t n);
#endif
