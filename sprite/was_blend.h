#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Source bytes are colour values with their two low bits free (multiples of 4), which carry the
// kind of the byte's cell so that a chunk of bytes can be classed without reading its alpha.
inline constexpr uint8_t kOpaqueFlag = 0x01;   // alpha 32
inline constexpr uint8_t kPartialFlag = 0x02;  // alpha 1..31
inline constexpr uint8_t kFlagBits = kOpaqueFlag | kPartialFlag;

// With c = s[k] without its flags: d[k] = d[k] + (c - d[k]) * a[k] / 32 for k in [0, n), the
// division truncating toward zero; a[k] lies in 0..32 and s[k]'s flags match it. Touches no byte
// outside the three ranges.
using TBlendBytes = void (*)(uint8_t* d, const uint8_t* s, const uint8_t* a, std::size_t n);

// The fastest version this processor runs, chosen once.
TBlendBytes BlendBytesFunction();

// Every version this processor runs, the chosen one among them; for tests.
std::vector<TBlendBytes> BlendBytesVersions();

// One byte at a time: the rule itself, for short ranges.
void BlendBytesScalar(uint8_t* d, const uint8_t* s, const uint8_t* a, std::size_t n);
