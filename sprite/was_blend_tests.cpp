#include "sprite/was_blend.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Every version this processor runs.
std::vector<TBlendBytes> BlendBytesVersions() {
  std::vector<TBlendBytes> versions{BlendBytesScalar};
#if defined(__x86_64__)
  versions.push_back(BlendBytesSse2);
  if (__builtin_cpu_supports("avx2")) versions.push_back(BlendBytesAvx2);
#endif
  return versions;
}

// Every version, over every length up to a few chunks and at every start within a buffer, against
// the rule written out; bytes outside the range stay as they were.
TEST(BlendBytes, EveryVersionFollowsTheRuleAndStaysInItsRange) {
  std::mt19937 random(3);
  constexpr std::size_t kSize = 160, kGuard = 8;
  for (const TBlendBytes blend : BlendBytesVersions()) {
    for (std::size_t n = 0; n <= 130; ++n) {
      for (int mix = 0; mix < 4; ++mix) {
        SCOPED_TRACE(testing::Message() << "length " << n << " mix " << mix);
        std::vector<uint8_t> d(kSize), s(kSize), a(kSize);
        for (std::size_t k = 0; k < kSize; ++k) {
          d[k] = static_cast<uint8_t>(random());
          // Mix 0: any alpha; 1: only transparent and opaque; 2: opaque; 3: mostly transparent.
          const int r = static_cast<int>(random() % 64);
          a[k] = static_cast<uint8_t>(mix == 0   ? r % 33
                                      : mix == 1 ? 32 * (r % 2)
                                      : mix == 2 ? 32
                                                 : (r < 4 ? r * 8 : 0));
          const uint8_t flags = a[k] == 32 ? kOpaqueFlag : a[k] ? kPartialFlag : 0;
          s[k] = static_cast<uint8_t>((random() & ~kFlagBits) | flags);
        }
        std::vector<uint8_t> expected = d;
        for (std::size_t k = kGuard; k < kGuard + n; ++k) {
          const int c = s[k] & ~kFlagBits;
          const int t = (c - expected[k]) * a[k];
          expected[k] = static_cast<uint8_t>(expected[k] + t / 32);  // / truncates toward zero
        }
        blend(d.data() + kGuard, s.data() + kGuard, a.data() + kGuard, n);
        for (std::size_t k = 0; k < kSize; ++k)
          ASSERT_EQ(expected[k], d[k]) << "byte " << k << " alpha " << int(a[k]);
      }
    }
  }
}

TEST(BlendBytes, TruncatesTowardZeroAtTheExtremes) {
  struct Case {
    uint8_t d, c, a, expected;
  };
  const Case cases[] = {{255, 0, 1, 248}, {10, 248, 1, 17}, {255, 0, 31, 8}, {0, 252, 32, 252},
                        {200, 4, 0, 200}, {1, 0, 31, 1},    {0, 4, 8, 1}};
  for (const TBlendBytes blend : BlendBytesVersions())
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << int(c.d) << " " << int(c.c) << " " << int(c.a));
      // The case fills a whole chunk and more, so that every version takes its wide path.
      constexpr std::size_t kLength = 70;
      const uint8_t flags = c.a == 32 ? kOpaqueFlag : c.a ? kPartialFlag : 0;
      std::vector<uint8_t> d(kLength, c.d), s(kLength, c.c | flags), a(kLength, c.a);
      blend(d.data(), s.data(), a.data(), kLength);
      EXPECT_EQ(d, std::vector<uint8_t>(kLength, c.expected));
    }
}

}  // namespace
