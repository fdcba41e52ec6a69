// The description of a colour profile: both tag types editors write, and nothing read beyond the
// profile's bytes for a table or tag that claims more.

#include "codecs/icc_profile.h"

#include <gtest/gtest.h>

#include "codecs/testing/png_test_support.h"

namespace {

using codecs_test::IccProfile;

// Builds profiles with one description tag through IccProfile, then overwrites single big-endian
// fields with PutU32 or cuts the end off, and checks what IccDescription returns: the text, or
// nullopt when none can be read. The fixed offsets rely on the layout IccProfile writes, with the
// tag's data at byte 144.
void PutU32(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

TEST(IccProfileTest, TheDescriptionOfEitherTypeIsRead) {
  EXPECT_EQ(IccDescription(IccProfile("GIMP built-in Linear RGB")), "GIMP built-in Linear RGB");
  EXPECT_EQ(IccDescription(IccProfile("sRGB IEC61966-2.1", false)), "sRGB IEC61966-2.1");
  EXPECT_EQ(IccDescription(IccProfile(nullptr)), std::nullopt);
  // Beyond ASCII: U+00E9.
  std::vector<uint8_t> accented = IccProfile("caf?");
  // The text starts 28 bytes into the tag and takes two bytes a character, high byte first, so the
  // fourth character is at text + 6.
  const std::size_t text = 144 + 28;
  accented[text + 6] = 0x00;
  accented[text + 7] = 0xE9;
  EXPECT_EQ(IccDescription(accented), "caf?");
}

TEST(IccProfileTest, ATableOrTagBeyondTheBytesGivesNone) {
  const std::vector<uint8_t> whole = IccProfile("GIMP built-in Linear RGB");
  const struct {
    const char* Name;
    std::size_t At;
    uint32_t Value;
  } kCases[] = {
      {"tag count", 128, 0x10000000},
      {"tag offset", 136, 0xFFFFFFF0},
      {"tag size", 140, 0x1000},
      {"record's text offset", 144 + 24, 0x1000},
      {"record's text length", 144 + 20, 0xFFFFFFFF},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Name);
    std::vector<uint8_t> profile = whole;
    PutU32(profile, c.At, c.Value);
    EXPECT_EQ(IccDescription(profile), std::nullopt);
  }
  // The cuts fall in the header, one byte short of the tag count's end, before the tag's size and
  // 6 bytes into the tag's data.
  for (std::size_t size : {0, 100, 131, 140, 150}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(IccDescription(std::span(whole).first(size)), std::nullopt);
  }
}

}  // namespace
