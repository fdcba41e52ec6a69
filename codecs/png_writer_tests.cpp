/*
 * Encodes small generated images as PNG, decodes them with ReadPng and compares the pixels. Each
 * table case pairs a pixel function with the header fields expected of it; Make runs that function
 * twice, once for the raster to encode and once for the raster to compare. The other tests call
 * the row-by-row writers directly, checking colours merged from two halves, the order of row
 * requests and an error thrown by the sink.
 */
#include "codecs/png_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "codecs/image_writers.h"
#include "codecs/testing/png_test_support.h"
#include "platform/error.h"
#include "raster/testing/same_pixels.h"

using namespace codecs_test;

namespace {

// The members follow the raster's byte order, because Make copies this struct into a pixel as raw
// bytes.
struct TBgra {
  uint8_t Blue, Green, Red, Alpha;
};

TBgra Grey(int level, int alpha = 255) {
  const auto g = static_cast<uint8_t>(level);
  return {g, g, g, static_cast<uint8_t>(alpha)};
}

// A sprite's frame: transparent black around a shape of 40 palette colours at four alphas, the
// opaque ones met first.
TBgra Sprite(int x, int y) {
  if (x < 2 || y < 2) return {0, 0, 0, 0};
  // Both 7x + y and x + y have the same parity, so an even colour meets only alphas 255 and 128
  // and an odd one only 255 and 8. That gives at most 40 * 2 colours and the transparent one, 81
  // in all, few enough for a 256-entry palette.
  const int colour = (x * 7 + y) % 40;
  const uint8_t alphas[] = {255, 255, 128, 8};
  return {static_cast<uint8_t>(colour * 6), static_cast<uint8_t>(255 - colour),
          static_cast<uint8_t>(colour & 3), alphas[(x + y) % 4]};
}

struct TPngCase {
  const char* Name;
  TBgra (*Pixel)(int x, int y);
  int Channels;
  bool TrueColour;
  int ColourType;  // as in the PNG header
  int BitDepth;
  bool Transparency;  // a tRNS chunk
};

const TPngCase kCases[] = {
    {"SpriteIndexedWithTransparency", Sprite, 4, false, 3, 8, true},
    {"SpriteForcedToRgba", Sprite, 4, true, 6, 8, false},
    {"TwoColoursPackedToOneBit",
     [](int x, int y) {
       return (x + y) % 2 ? TBgra{10, 20, 30, 255} : TBgra{0, 0, 0, 0};
     },
     4, false, 3, 1, true},
    {"FourGreyLevelsIndexed", [](int x, int) { return Grey(x % 4 * 60); }, 4, false, 3, 2, false},
    {"OpaqueGreyRamp", [](int x, int y) { return Grey((x + y * 16) % 256); }, 4, false, 0, 8,
     false},
    {"GreyWithManyAlphas", [](int x, int y) { return Grey(x * 8, y * 8); }, 4, false, 4, 8, false},
    {"StageRgb",
     [](int x, int y) {
       return TBgra{static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 8), 77, 255};
     },
     3, false, 2, 8, false},
    {"ManyColoursRgba",
     [](int x, int y) {
       return TBgra{static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 8), 77,
                    static_cast<uint8_t>(x + y)};
     },
     4, false, 6, 8, false},
};

// The 1024 pixels leave room for more than 256 colours: where a case uses x * 8 and y * 8, both
// stay below 256 (31 * 8 = 248), so its pixels all differ and no palette can hold them.
constexpr int kSide = 32;

template <int N>
TRaster<N> Make(TBgra (*pixel)(int, int)) {
  TRaster<N> raster(kSide, kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      TBgra value = pixel(x, y);
      if (N == 3) value.Alpha = 255;
      std::memcpy(raster.Pixel(x, y), &value, N);
    }
  return raster;
}

bool HasChunk(const std::vector<uint8_t>& png, const char* type) {
  return std::search(png.begin(), png.end(), type, type + 4) != png.end();
}

class TPngTypeTest : public testing::TestWithParam<TPngCase> {};

TEST_P(TPngTypeTest, DecodesToTheExactPixelsInTheSmallestType) {
  const TPngCase& c = GetParam();
  std::vector<uint8_t> png;
  if (c.Channels == 3)
    EncodePng(Make<3>(c.Pixel), png, c.TrueColour);
  else
    EncodePng(Make<4>(c.Pixel), png, c.TrueColour);
  // The 8-byte signature, the IHDR length and type (4 + 4), width and height (4 + 4) put the bit
  // depth at byte 24 and the colour type at 25.
  ASSERT_GT(png.size(), 26u);
  EXPECT_EQ(png[25], c.ColourType);
  EXPECT_EQ(png[24], c.BitDepth);
  EXPECT_EQ(HasChunk(png, "tRNS"), c.Transparency);
  EXPECT_TRUE(SamePixels(Make<4>(c.Pixel), ReadPng(png)));
}

INSTANTIATE_TEST_SUITE_P(Images, TPngTypeTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TPngWriterTest, ColoursGatheredInPartsChooseAsTheWholeDoes) {
  const TRaster32 image = Make<4>(Sprite);
  TPngColours whole, top, bottom;
  whole.Add(image);
  // Rows 0 to 15 go to top and 16 to 31 to bottom.
  for (int y = 0; y < kSide; ++y)
    (y < kSide / 2 ? top : bottom).AddPixels(image.ScanLine(y), kSide, 4);
  top.Merge(bottom);
  EXPECT_EQ(top.Type(), whole.Type());
  EXPECT_EQ(top.Palette().size(), whole.Palette().size());
  // The palette of the merged set serves every pixel of the image.
  std::vector<uint8_t> png;
  WritePng(
      {kSide, kSide, 4, [&](int y) { return image.ScanLine(y); }}, top,
      [&](std::span<const uint8_t> bytes) { png.insert(png.end(), bytes.begin(), bytes.end()); });
  EXPECT_TRUE(SamePixels(image, ReadPng(png)));
}

TEST(TPngWriterTest, RowsAreAskedForOnceEachFromTheTop) {
  const TRaster32 image = Make<4>(Sprite);
  TPngColours colours;
  colours.Add(image);
  std::vector<int> asked;
  WritePng({kSide, kSide, 4,
            [&](int y) {
              asked.push_back(y);
              return image.ScanLine(y);
            }},
           colours, [](std::span<const uint8_t>) {});
  ASSERT_EQ(asked.size(), std::size_t{kSide});
  for (int y = 0; y < kSide; ++y) EXPECT_EQ(asked[y], y);
}

TEST(TPngWriterTest, AFailingSinkStopsTheWriteWithItsError) {
  const TRaster32 image = Make<4>(Sprite);
  const TPngRows rows{kSide, kSide, 4, [&](int y) { return image.ScanLine(y); }};
  int calls = 0;
  const TByteSink failing = [&](std::span<const uint8_t>) {
    ++calls;
    throw Exception("the disk is full");
  };
  try {
    WriteTrueColourPng(rows, failing);
    FAIL() << "no error";
  } catch (const Exception& error) {
    EXPECT_STREQ(error.what(), "the disk is full");
  }
  // One call means that the exception left the writer at once, with no further bytes offered to
  // the sink.
  EXPECT_EQ(calls, 1);
}

}  // namespace
