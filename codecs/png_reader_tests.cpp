// The frame reader takes a PNG file's stored samples as the pixels, whatever colour chunks the
// editor wrote, and refuses chunks that claim more bytes than the file holds.

#include "codecs/png_reader.h"

#include <gtest/gtest.h>

#include <zlib.h>
#include <map>

#include <string>
#include <vector>

#include "codecs/testing/png_test_support.h"
#include "platform/testing/child_process.h"
#include "platform/testing/error_message.h"
#include "platform/testing/system_promises.h"
#include "raster/testing/same_pixels.h"

using namespace codecs_test;

namespace {

// Feeds DecodePng files built in memory and checks the pixels, the notSrgb text or the error
// message that come back. Well-formed files are SomePixels or raw samples written through the test
// support; damaged or oversized ones are assembled byte by byte with Chunk and PngStart. The two
// cases about allocation decode in a child process with 256 MiB of address space, so that
// allocating the rows before the check would not give the expected message.
TRaster32 SomePixels() {
  TRaster32 image(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      uint8_t* p = image.Pixel(x, y);
      // Blue runs from 210 down to 50 and red from 63 up to 151, so no value wraps in its byte.
      p[0] = static_cast<uint8_t>(210 - 40 * x);
      p[1] = static_cast<uint8_t>(90 + 30 * y);
      p[2] = static_cast<uint8_t>(63 + 11 * x * y);
      // Column 0 is fully transparent but keeps its colours, and the lower rows have alpha 195 and
      // 135, so premultiplied colours would differ from the stored ones.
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

TEST(PngReaderTest, ColourChunksThatSayTheSamplesAreNotSrgbAreNamed) {
  const TRaster32 image = SomePixels();
  const std::map<std::string, std::string> kNotSrgb = {
      {"gamma 1.0", "its gAMA chunk gives gamma 1.00000, not sRGB's 1/2.2"},
      {"gamma 0.5", "its gAMA chunk gives gamma 0.50000, not sRGB's 1/2.2"},
      {"linear iCCP", "its colour profile \"GIMP built-in Linear RGB\" is not sRGB"},
  };
  for (const TPngVariant& variant : EditorVariants()) {
    SCOPED_TRACE(variant.Name);
    // Starts non-empty, so that an empty result shows DecodePng assigned it.
    std::string notSrgb = "unset";
    DecodePng(WriteAsEditor(image, variant), "frame.png", std::nullopt, &notSrgb);
    const auto it = kNotSrgb.find(variant.Name);
    EXPECT_EQ(notSrgb, it == kNotSrgb.end() ? "" : it->second);
  }
  // sRGB's gamma within 2%, and beyond.
  const std::pair<TPngVariant, std::string> kCases[] = {
      {{"near", 8, 1 / 2.2 * 1.019}, ""},
      {{"far", 8, 1 / 2.2 * 1.021}, "its gAMA chunk gives gamma 0.46409, not sRGB's 1/2.2"},
  };
  // gAMA counts in steps of 1/100000: 1/2.2 * 1.021 is stored as 46409, and 46409 * 2.2 / 100000
  // is 1.021, just past the 2% that NotSrgb allows.
  for (const auto& [variant, expected] : kCases) {
    SCOPED_TRACE(variant.Name);
    std::string notSrgb;
    DecodePng(WriteAsEditor(image, variant), "frame.png", std::nullopt, &notSrgb);
    EXPECT_EQ(notSrgb, expected);
  }
}

TEST(PngReaderTest, SixteenBitSamplesRoundToTheNearestEightBitValue) {
  // 385 / 257 is just below 1.5 and 386 / 257 just above; cutting to the high byte gives 1.
  const std::vector<uint16_t> samples = {385, 386, 511, 65535, 0, 32896, 65279, 386};
  // Two RGBA pixels: 32896 is exactly 128 * 257 and 65279 is one above 254 * 257, so they give 128
  // and 254.
  const TRaster32 read = DecodePng(WriteRgbaPng(2, 1, samples, {"16-bit", 16}), "frame.png");
  const uint8_t* p = read.Pixel(0, 0);
  // The raster holds blue, green, red, alpha; the indices put each pixel back in the samples'
  // order.
  EXPECT_EQ(std::vector<int>({p[2], p[1], p[0], p[3], p[6], p[5], p[4], p[7]}),
            std::vector<int>({1, 2, 2, 255, 0, 128, 254, 2}));
}

// A whole chunk: its length, type, data and the right CRC.
std::vector<uint8_t> Chunk(const char* type, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> chunk;
  const auto put = [&](uint32_t value) {
    for (const int shift : {24, 16, 8, 0}) chunk.push_back(static_cast<uint8_t>(value >> shift));
  };
  put(static_cast<uint32_t>(data.size()));
  chunk.insert(chunk.end(), type, type + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  // The CRC covers the type and the data but not the length, hence the start at byte 4.
  put(static_cast<uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(4 + data.size()))));
  return chunk;
}

// The signature and a header chunk of ihdr, then extra.
std::vector<uint8_t> PngStart(const std::vector<uint8_t>& extra,
                              const std::vector<uint8_t>& ihdr = {0, 0, 0, 16, 0, 0, 0, 12, 8, 6, 0,
                                                                  0, 0}) {
  // The default header is 16 x 12 pixels of 8-bit RGBA (colour type 6), not interlaced.
  std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const std::vector<uint8_t> header = Chunk("IHDR", ihdr);
  bytes.insert(bytes.end(), header.begin(), header.end());
  // Appended as it is, so extra may be a chunk that breaks off.
  bytes.insert(bytes.end(), extra.begin(), extra.end());
  return bytes;
}

TEST(PngReaderTest, AnImageTooLargeIsRefusedBeforeLibpngAllocatesItsRows) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a limit on the address space does not leave room for AddressSanitizer";
#endif
  SKIP_WITHOUT(ResourceLimits);
  // 83,886,083 x 11,017 pixels of one bit: as 8-bit BGRA, 671 MB of libpng's row buffers.
  std::vector<uint8_t> rest = Chunk("PLTE", {0, 0, 0});
  for (const auto& chunk : {Chunk("IDAT", {0x08, 0x99, 0x63, 0x60}), Chunk("IEND", {})})
    rest.insert(rest.end(), chunk.begin(), chunk.end());
  // Each side is below the 2^27 that ReadHeader sets as libpng's limit, so the header is accepted
  // and it is DecodePng's check of width against kMaxImagePixels / height that refuses the image.
  const std::vector<uint8_t> png = PngStart(rest, {5, 0, 0, 3, 0, 0, 0x2B, 0x09, 1, 3, 0, 0, 0});
  // One row as BGRA would take 335,544,332 bytes, more than the whole limit.
  const std::string result = MessageInChild([&] { DecodePng(png, "wide.png"); },
                                            {.AddressSpaceLimit = std::uint64_t{256} << 20});
  EXPECT_EQ(result, "wide.png: an image of 83886083 x 11017 pixels is more than this tool reads");
}

TEST(PngReaderTest, ImageDataTooShortForItsPixelsIsRefusedBeforeTheRowsAreAllocated) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a limit on the address space does not leave room for AddressSanitizer";
#endif
  SKIP_WITHOUT(ResourceLimits);
  // 16384 x 8192 pixels of 8-bit RGBA in 200 bytes of data: 512 MiB as a frame, where deflate
  // gives at most some 206 KB.
  std::vector<uint8_t> rest = Chunk("IDAT", std::vector<uint8_t>(200, 0));
  const std::vector<uint8_t> end = Chunk("IEND", {});
  rest.insert(rest.end(), end.begin(), end.end());
  // 16384 x 8192 is exactly 2^27 pixels, which the pixel limit still lets through, so the check on
  // the data has to refuse it: 536,870,912 sample bytes against (200 + 1024) * 1032 = 1,263,168.
  const std::vector<uint8_t> png = PngStart(rest, {0, 0, 0x40, 0, 0, 0, 0x20, 0, 8, 6, 0, 0, 0});
  const std::string result = MessageInChild([&] { DecodePng(png, "claims.png"); },
                                            {.AddressSpaceLimit = std::uint64_t{256} << 20});
  EXPECT_EQ(result,
            "claims.png: the PNG data is damaged (200 bytes of image data cannot hold 16384 x "
            "8192 pixels)");
  // Data that deflate can make that large passes the check, to be read as libpng finds it.
  EXPECT_EQ(MessageOf([&] {
              // 1 x 50 pixels need only 200 sample bytes. The zeros are no valid zlib stream, so
              // only the absence of this one message is checked, not that decoding succeeds.
              DecodePng(PngStart(rest, {0, 0, 0, 1, 0, 0, 0, 50, 8, 6, 0, 0, 0}), "fits.png");
            }).find("cannot hold"),
            std::string::npos);
}

TEST(PngReaderTest, AChunkThatClaimsMoreThanTheFileHoldsIsRefusedBeforeLibpngSeesIt) {
  const struct {
    const char* Type;
    std::vector<uint8_t> Length;
    std::string Claim;
    // Follows the first character of the type as printed; the hexadecimal form starts with a digit
    // and takes "a".
    std::string Article;
  } kCases[] = {
      {"tEXt", {0x7F, 0xFF, 0xFF, 0xFF}, "2147483647", "a"},
      {"zTXt", {0x7F, 0xFF, 0xFF, 0xFF}, "2147483647", "a"},
      {"iTXt", {0x7F, 0xFF, 0xFF, 0xFF}, "2147483647", "an"},
      {"sPLT", {0x7F, 0xFF, 0xFF, 0xFF}, "2147483647", "a"},
      // Its 3 bytes are there, its CRC is not.
      {"IDAT", {0, 0, 0, 3}, "3", "an"},
      {"\x01\x02\x03\x04", {0xFF, 0xFF, 0xFF, 0xFF}, "4294967295", "a"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Type);
    std::vector<uint8_t> chunk = c.Length;
    chunk.insert(chunk.end(), c.Type, c.Type + 4);
    // Three bytes follow the type in each case. A length of 0xFFFFFFFF plus the 4 bytes of CRC
    // would wrap to 3 in 32 bits and seem to fit them, so this case needs the sum made in a wider
    // type.
    chunk.insert(chunk.end(), {'a', 'b', 'c'});
    const std::string type = c.Type[0] == 1 ? "0x01020304" : c.Type;
    EXPECT_EQ(MessageOf([&] { DecodePng(PngStart(chunk), "t.png"); }),
              "t.png: the PNG data is damaged (" + c.Article + " " + type + " chunk claims " +
                  c.Claim + " bytes, more than the file holds)");
  }
  // Three bytes are fewer than the 8 of a chunk's length and type, so there is no type to name.
  EXPECT_EQ(MessageOf([&] {
              DecodePng(PngStart({0, 0, 0}), "t.png");
            }),
            "t.png: the PNG data is damaged (it ends inside a chunk)");
}

}  // namespace
