// The frame reader takes a PNG file's stored samples as the pixels, whatever colour chunks the
// editor wrote, and refuses chunks that claim more bytes than the file holds.

#include "codecs/png_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "codecs/testing/png_test_support.h"
#include "platform/testing/error_message.h"
#include "platform/testing/same_pixels.h"

using namespace codecs_test;

namespace {

TRaster32 SomePixels() {
  TRaster32 image(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      uint8_t* p = image.Pixel(x, y);
      p[0] = static_cast<uint8_t>(210 - 40 * x);
      p[1] = static_cast<uint8_t>(90 + 30 * y);
      p[2] = static_cast<uint8_t>(63 + 11 * x * y);
      p[3] = static_cast<uint8_t>(x == 0 ? 0 : 255 - 60 * y);
    }
  return image;
}

TEST(PngReaderTest, TheStoredSamplesAreThePixelsWhateverColourChunksSay) {
  const TRaster32 image = SomePixels();
  for (const TPngVariant& variant : EditorVariants()) {
    SCOPED_TRACE(variant.Name);
    EXPECT_TRUE(SamePixels(image, DecodePng(WriteAsEditor(image, variant), "frame.png")));
  }
}

TEST(PngReaderTest, SixteenBitSamplesRoundToTheNearestEightBitValue) {
  // 385 / 257 is just below 1.5 and 386 / 257 just above; cutting to the high byte gives 1.
  const std::vector<uint16_t> samples = {385, 386, 511, 65535, 0, 32896, 65279, 386};
  const TRaster32 read = DecodePng(WriteRgbaPng(2, 1, samples, {"16-bit", 16}), "frame.png");
  const uint8_t* p = read.Pixel(0, 0);
  EXPECT_EQ(std::vector<int>({p[2], p[1], p[0], p[3], p[6], p[5], p[4], p[7]}),
            std::vector<int>({1, 2, 2, 255, 0, 128, 254, 2}));
}

// The signature, an 8-bit RGBA header of 16 x 12 pixels, then extra.
std::vector<uint8_t> PngStart(const std::vector<uint8_t>& extra) {
  std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0,
                                0,    13,  'I', 'H', 'D',  'R',  0,    0,    0, 16,
                                0,    0,   0,   12,  8,    6,    0,    0,    0};
  const uint32_t crc = static_cast<uint32_t>(crc32(0, bytes.data() + 12, 17));
  for (const int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<uint8_t>(crc >> shift));
  bytes.insert(bytes.end(), extra.begin(), extra.end());
  return bytes;
}

TEST(PngReaderTest, AChunkThatClaimsMoreThanTheFileHoldsIsRefusedBeforeLibpngSeesIt) {
  const struct {
    const char* Type;
    std::vector<uint8_t> Length;
    std::string Claim;
  } kCases[] = {
      {"tEXt", {0x7F, 0xFF, 0xFF, 0xFF}, "2147483647"},
      {"zTXt", {0x7F, 0xFF, 0xFF, 0xFF}, "2147483647"},
      {"iTXt", {0x7F, 0xFF, 0xFF, 0xFF}, "2147483647"},
      {"sPLT", {0x7F, 0xFF, 0xFF, 0xFF}, "2147483647"},
      // Its 3 bytes are there, its CRC is not.
      {"IDAT", {0, 0, 0, 3}, "3"},
      {"\x01\x02\x03\x04", {0xFF, 0xFF, 0xFF, 0xFF}, "4294967295"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Type);
    std::vector<uint8_t> chunk = c.Length;
    chunk.insert(chunk.end(), c.Type, c.Type + 4);
    chunk.insert(chunk.end(), {'a', 'b', 'c'});
    const std::string type = c.Type[0] == 1 ? "0x01020304" : c.Type;
    EXPECT_EQ(MessageOf([&] { DecodePng(PngStart(chunk), "t.png"); }),
              "t.png: the PNG data is damaged (a " + type + " chunk claims " + c.Claim +
                  " bytes, more than the file holds)");
  }
  EXPECT_EQ(MessageOf([&] {
              DecodePng(PngStart({0, 0, 0}), "t.png");
            }),
            "t.png: the PNG data is damaged (it ends inside a chunk)");
}

}  // namespace
