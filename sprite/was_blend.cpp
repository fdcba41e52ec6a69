#include "sprite/was_blend.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

void BlendBytesScalar(uint8_t* d, const uint8_t* s, const uint8_t* a, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) d[k] = BlendChannel(d[k], s[k] & ~kFlagBits, a[k]);
}

#if defined(__x86_64__)
namespace {

// A range of at least one chunk ends with a chunk aligned to its end, computed from the bytes as
// they were before the loop stored anything; it may overlap the loop's last chunk, which it
// overwrites with the same values. A chunk without partial cells is a masked copy of its opaque
// bytes, which needs no alpha; only the others read alpha and blend. Skipping wholly transparent
// chunks as a third case costs more in mispredicted branches than it saves.

inline __m128i Load16(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void Store16(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// The rule on 16-bit lanes: t = (c - d) * a fits, and t + 31 for negative t before the
// arithmetic shift truncates toward zero.
inline __m128i BlendHalf16(__m128i d, __m128i c, __m128i a) {
  __m128i t = _mm_mullo_epi16(_mm_sub_epi16(c, d), a);
  t = _mm_add_epi16(t, _mm_and_si128(_mm_srai_epi16(t, 15), _mm_set1_epi16(31)));
  return _mm_add_epi16(d, _mm_srai_epi16(t, 5));
}

inline __m128i Chunk16(const uint8_t* d, const uint8_t* s, const uint8_t* a) {
  const __m128i dv = Load16(d), sv = Load16(s);
  const __m128i colour = _mm_andnot_si128(_mm_set1_epi8(kFlagBits), sv);
  if (_mm_movemask_epi8(_mm_slli_epi16(sv, 6)) == 0) {
    const __m128i opaque =
        _mm_cmpeq_epi8(_mm_and_si128(sv, _mm_set1_epi8(kOpaqueFlag)), _mm_set1_epi8(kOpaqueFlag));
    return _mm_or_si128(_mm_and_si128(opaque, colour), _mm_andnot_si128(opaque, dv));
  }
  const __m128i zero = _mm_setzero_si128(), av = Load16(a);
  const __m128i lo = BlendHalf16(_mm_unpacklo_epi8(dv, zero), _mm_unpacklo_epi8(colour, zero),
                                 _mm_unpacklo_epi8(av, zero));
  const __m128i hi = BlendHalf16(_mm_unpackhi_epi8(dv, zero), _mm_unpackhi_epi8(colour, zero),
                                 _mm_unpackhi_epi8(av, zero));
  return _mm_packus_epi16(lo, hi);
}

}  // namespace

void BlendBytesSse2(uint8_t* d, const uint8_t* s, const uint8_t* a, std::size_t n) {
  constexpr std::size_t kChunk = 16;
  if (n < kChunk) return BlendBytesScalar(d, s, a, n);
  const std::size_t lastAt = n - kChunk;
  const __m128i last = Chunk16(d + lastAt, s + lastAt, a + lastAt);
  for (std::size_t k = 0; k < lastAt; k += kChunk) Store16(d + k, Chunk16(d + k, s + k, a + k));
  Store16(d + lastAt, last);
}

namespace {

__attribute__((target("avx2"))) inline __m256i Load32(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) inline void Store32(uint8_t* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// (d * (32 - a) + c * a + bias) / 32 with a bias of 31 where c <= d: the same truncation toward
// zero, with the products summed pairwise by one multiply-add. Unpacking and packing work within
// each 128-bit lane, so the bytes come back in order.
__attribute__((target("avx2"))) inline __m256i Chunk32(const uint8_t* d, const uint8_t* s,
                                                       const uint8_t* a) {
  const __m256i dv = Load32(d), sv = Load32(s);
  const __m256i colour = _mm256_andnot_si256(_mm256_set1_epi8(kFlagBits), sv);
  // Shifted up by 7 and by 6, each byte's opaque and partial flags become its top bit.
  if (_mm256_movemask_epi8(_mm256_slli_epi16(sv, 6)) == 0)
    return _mm256_blendv_epi8(dv, colour, _mm256_slli_epi16(sv, 7));
  const __m256i zero = _mm256_setzero_si256(), av = Load32(a);
  const __m256i inverse = _mm256_sub_epi8(_mm256_set1_epi8(32), av);
  const __m256i lo =
      _mm256_maddubs_epi16(_mm256_unpacklo_epi8(dv, colour), _mm256_unpacklo_epi8(inverse, av));
  const __m256i hi =
      _mm256_maddubs_epi16(_mm256_unpackhi_epi8(dv, colour), _mm256_unpackhi_epi8(inverse, av));
  const __m256i bias =
      _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(colour, dv), dv), _mm256_set1_epi8(31));
  return _mm256_packus_epi16(
      _mm256_srli_epi16(_mm256_add_epi16(lo, _mm256_unpacklo_epi8(bias, zero)), 5),
      _mm256_srli_epi16(_mm256_add_epi16(hi, _mm256_unpackhi_epi8(bias, zero)), 5));
}

}  // namespace

__attribute__((target("avx2"))) void BlendBytesAvx2(uint8_t* d, const uint8_t* s, const uint8_t* a,
                                                    std::size_t n) {
  constexpr std::size_t kChunk = 32;
  if (n < kChunk) return BlendBytesSse2(d, s, a, n);
  const std::size_t lastAt = n - kChunk;
  const __m256i last = Chunk32(d + lastAt, s + lastAt, a + lastAt);
  for (std::size_t k = 0; k < lastAt; k += kChunk) Store32(d + k, Chunk32(d + k, s + k, a + k));
  Store32(d + lastAt, last);
}

TBlendBytes BlendBytesFunction() {
  static const TBlendBytes chosen =
      __builtin_cpu_supports("avx2") ? BlendBytesAvx2 : BlendBytesSse2;
  return chosen;
}

#else
TBlendBytes BlendBytesFunction() { return BlendBytesScalar; }
#endif
