#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <random>

#include "platform/testing/error_message.h"
#include "sprite/testing/sprite_test_support.h"
#include "sprite/was.h"
#include "sprite/was_draw.h"

using namespace sprite_test;

namespace {

// A loaded document of one image drawn from palette.
struct OneImage {
  explicit OneImage(const TWasImage& image, const TPalette& palette = DistinctPalette()) {
    file.LoadFromMemory(OneImageFile(image, palette), "one.was");
  }
  TWasFile file;
};

void Fill(TRaster24& raster, uint8_t value) {
  for (int y = 0; y < raster.Height(); ++y)
    std::memset(raster.ScanLine(y), value, 3 * static_cast<std::size_t>(raster.Width()));
}

TEST(WasDraw, RefusesWithoutAFileOrForAMissingImage) {
  TWasFile empty;
  TRaster24 raster24(4, 4);
  TRaster32 raster32(4, 4);
  for (const int number : {0, -1, 5}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(MessageOf([&] { empty.DrawImage(raster24, 0, 0, number); }),
              "没加载图片，画什么啊！");
    EXPECT_EQ(MessageOf([&] { empty.DrawImageRGBA(raster32, 0, 0, number); }),
              "没加载图片，画什么啊！");
  }
  TWasFile file;
  file.LoadFromMemory(MakeFile({MakeImage(2, 2, 0, 0, {32, 1}), std::nullopt}, 1, 2), "a.was");
  for (const auto& [number, message] :
       {std::pair{2, "没有第2张图片，没法画！"}, std::pair{-1, "没有第-1张图片，没法画！"},
        std::pair{INT32_MIN, "没有第-2147483648张图片，没法画！"}}) {
    EXPECT_EQ(MessageOf([&] { file.DrawImage(raster24, 0, 0, number); }), message);
    EXPECT_EQ(MessageOf([&] { file.DrawImageRGBA(raster32, 0, 0, number); }), message);
  }
  EXPECT_TRUE(SamePixels(TRaster24(4, 4), raster24));
  EXPECT_TRUE(SamePixels(TRaster32(4, 4), raster32));
}

TEST(WasDraw, BlendsTowardTheSourceTruncatingTowardZero) {
  struct Case {
    int d, s, a, expected;  // s: the shifted value of all three channels, a multiple of 8
  };
  const Case cases[] = {
      {255, 0, 1, 248},  // -255/32 truncates to -7; an arithmetic shift would give 247
      {10, 248, 1, 17},  {255, 0, 31, 8},     {0, 248, 31, 240}, {96, 96, 17, 96},
      {0, 248, 16, 124}, {255, 248, 32, 248}, {37, 200, 0, 37},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "d " << c.d << " s " << c.s << " a " << c.a);
    TPalette palette{};
    palette[3] = MakeRgb565(c.s / 8, c.s / 4, c.s / 8);
    const TWasImage img = MakeImage(1, 1, 0, 0, {static_cast<uint8_t>(c.a), 3});
    OneImage doc(img, palette);
    TRaster24 drawn(1, 1), cellByCell(1, 1);
    Fill(drawn, static_cast<uint8_t>(c.d));
    Fill(cellByCell, static_cast<uint8_t>(c.d));
    doc.file.DrawImage(drawn, 0, 0, 0);
    DrawCellByCell(img, palette, cellByCell, 0, 0);
    for (const TRaster24* raster : {&drawn, &cellByCell})
      for (int k = 0; k < 3; ++k) EXPECT_EQ(raster->Pixel(0, 0)[k], c.expected);
  }
}

TEST(WasDraw, ExpandsColoursPerRoutine) {
  struct Case {
    RGB565 word;
    uint8_t alpha;
    uint8_t bgr[3];   // DrawImage over black
    uint8_t bgra[4];  // DrawImageRGBA
  };
  const Case cases[] = {
      {0xFFFF, 32, {248, 252, 248}, {255, 255, 255, 255}},
      {MakeRgb565(16, 32, 16), 32, {128, 128, 128}, {128, 128, 128, 255}},
      {MakeRgb565(3, 5, 1), 32, {8, 20, 24}, {9, 21, 27, 255}},
      {MakeRgb565(31, 0, 0), 31, {0, 0, 240}, {0, 0, 255, 248}},
      {MakeRgb565(0, 63, 0), 1, {0, 7, 0}, {0, 255, 0, 8}},
      {MakeRgb565(17, 33, 9), 16, {36, 66, 68}, {73, 133, 137, 128}},
      {0xFFFF, 0, {0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "word " << c.word << " alpha " << int(c.alpha));
    TPalette palette{};
    palette[9] = c.word;
    const TWasImage img = MakeImage(1, 1, 0, 0, {c.alpha, 9});
    OneImage doc(img, palette);
    TRaster24 raster24(1, 1), cellByCell(1, 1);
    doc.file.DrawImage(raster24, 0, 0, 0);
    EXPECT_EQ(0, std::memcmp(raster24.Pixel(0, 0), c.bgr, 3));
    DrawCellByCell(img, palette, cellByCell, 0, 0);
    EXPECT_EQ(0, std::memcmp(cellByCell.Pixel(0, 0), c.bgr, 3));
    TRaster32 raster32(1, 1);
    std::memset(raster32.Pixel(0, 0), 0x77, 4);  // replaced, never blended
    doc.file.DrawImageRGBA(raster32, 0, 0, 0);
    EXPECT_EQ(0, std::memcmp(raster32.Pixel(0, 0), c.bgra, 4));
  }
}

TEST(WasDraw, UsesTheWorkingPalette) {
  OneImage doc(MakeImage(1, 1, 0, 0, {32, 1}));
  TPalette palette{};
  palette[1] = MakeRgb565(0, 0, 31);
  doc.file.SetPalette(palette);
  TRaster24 raster(1, 1);
  doc.file.DrawImage(raster, 0, 0, 0);
  EXPECT_EQ(raster.Pixel(0, 0)[0], 248);
  EXPECT_EQ(raster.Pixel(0, 0)[2], 0);
}

// 11 x 9, key point (4, 3); every cell distinct in position, with runs of every kind.
TWasImage Patterned() {
  TWasImage img = MakeImage(11, 9, 4, 3);
  for (int y = 0; y < img.Height; ++y)
    for (int x = 0; x < img.Width; ++x) {
      const int k = (x + 2 * y) % 6;
      const uint8_t index = static_cast<uint8_t>(x * 16 + y);
      At(img, x, y) = k < 2   ? TWasCell{}
                      : k < 4 ? TWasCell{32, index}
                              : TWasCell{static_cast<uint8_t>(x + y + 1), index};
    }
  return img;
}

// Palette entry i of the patterned image's document.
TPalette PatternedPalette() {
  TPalette palette{};
  for (int i = 0; i < 256; ++i) palette[i] = static_cast<RGB565>(i * 0x0F3D);
  return palette;
}

TEST(WasDraw, DrawsEveryKindOfCellWhereItLies) {
  const TWasImage img = Patterned();
  const TPalette palette = PatternedPalette();
  OneImage doc(img, palette);
  struct Case {
    int x, y;         // the cell, drawn at its own position
    uint8_t bgr[3];   // over pixels of 0x77
    uint8_t bgra[4];  // over pixels of 0x77
  };
  const Case cases[] = {
      {0, 3, {119, 119, 119}, {0, 0, 0, 0}},       // alpha 0
      {2, 0, {0, 244, 224}, {0, 245, 228, 255}},   // alpha 32, word 0xE7A0
      {10, 8, {64, 0, 0}, {64, 0, 0, 255}},        // alpha 32, word 0x0008
      {4, 0, {101, 136, 131}, {0, 234, 201, 40}},  // alpha 5, word 0xCF40
      {7, 2, {107, 94, 144}, {82, 37, 201, 80}},   // alpha 10, word 0xC92A
      {5, 6, {164, 150, 84}, {246, 207, 27, 96}},  // alpha 12, word 0x1E7E
  };
  TRaster24 drawn(img.Width, img.Height), cellByCell(img.Width, img.Height);
  TRaster32 drawn32(img.Width, img.Height);
  Fill(drawn, 0x77);
  Fill(cellByCell, 0x77);
  std::memset(drawn32.ScanLine(0), 0x77, drawn32.Stride() * img.Height);
  doc.file.DrawImage(drawn, img.KeyX, img.KeyY, 0);
  DrawCellByCell(img, palette, cellByCell, img.KeyX, img.KeyY);
  doc.file.DrawImageRGBA(drawn32, img.KeyX, img.KeyY, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cell " << c.x << ", " << c.y);
    EXPECT_EQ(0, std::memcmp(drawn.Pixel(c.x, c.y), c.bgr, 3));
    EXPECT_EQ(0, std::memcmp(cellByCell.Pixel(c.x, c.y), c.bgr, 3));
    EXPECT_EQ(0, std::memcmp(drawn32.Pixel(c.x, c.y), c.bgra, 4));
  }
}

// Byte k of pixel (x, y) of a background that goes on past the edges of every raster.
uint8_t Background(int64_t x, int64_t y, int k) {
  return static_cast<uint8_t>(x * 7 + y * 13 + k * 85);
}

// A width x height raster showing the background from (left, top) on.
template <int N>
TRaster<N> BackgroundFrom(int width, int height, int64_t left, int64_t top) {
  TRaster<N> raster(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < N; ++k) raster.Pixel(x, y)[k] = Background(left + x, top + y, k);
  return raster;
}

template <int N>
using TDraw = std::function<void(TRaster<N>& target, int32_t X, int32_t Y)>;

// What draw at (X, Y) onto a width x height raster of the background must give: where the image
// lies, the pixels of the image drawn whole over the same background; elsewhere the background.
template <int N>
TRaster<N> ClippedDrawing(const TWasImage& img, int width, int height, int32_t X, int32_t Y,
                          const TDraw<N>& draw) {
  const int64_t left = int64_t{X} - img.KeyX, top = int64_t{Y} - img.KeyY;
  TRaster<N> whole = BackgroundFrom<N>(img.Width, img.Height, left, top);
  draw(whole, img.KeyX, img.KeyY);
  TRaster<N> expected = BackgroundFrom<N>(width, height, 0, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int64_t sx = x - left, sy = y - top;
      if (sx >= 0 && sx < img.Width && sy >= 0 && sy < img.Height)
        std::memcpy(expected.Pixel(x, y), whole.Pixel(static_cast<int>(sx), static_cast<int>(sy)),
                    N);
    }
  return expected;
}

TEST(WasDraw, ClipsToTheRasterOnEverySide) {
  const TWasImage img = Patterned();
  const TPalette palette = PatternedPalette();
  OneImage doc(img, palette);
  const std::pair<const char*, TDraw<3>> draws[] = {
      {"DrawImage", [&](TRaster24& r, int32_t X, int32_t Y) { doc.file.DrawImage(r, X, Y, 0); }},
      {"cell by cell",
       [&](TRaster24& r, int32_t X, int32_t Y) { DrawCellByCell(img, palette, r, X, Y); }},
  };
  const TDraw<4> drawRgba = [&](TRaster32& r, int32_t X, int32_t Y) {
    doc.file.DrawImageRGBA(r, X, Y, 0);
  };
  struct Case {
    const char* name;
    int32_t X, Y;
    int width, height;
  };
  const Case cases[] = {
      {"inside", 6, 5, 20, 16},
      {"overhangs left and top", 1, 0, 20, 16},
      {"overhangs right and bottom", 18, 14, 20, 16},
      {"wider and taller than the raster", 6, 4, 5, 3},
      {"just inside the right edge", 23, 5, 20, 16},
      {"wholly right", 24, 5, 20, 16},
      {"wholly below", 6, 19, 20, 16},
      {"wholly left", -7, 5, 20, 16},
      {"wholly above", 6, -6, 20, 16},
      {"far away", INT32_MIN, INT32_MAX, 20, 16},
      {"far away, other side", INT32_MAX, INT32_MIN, 20, 16},
      {"odd width leaves row padding alone", 3, 3, 5, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [name, draw] : draws) {
      SCOPED_TRACE(name);
      TRaster24 actual = BackgroundFrom<3>(c.width, c.height, 0, 0);
      draw(actual, c.X, c.Y);
      EXPECT_TRUE(SamePixels(ClippedDrawing(img, c.width, c.height, c.X, c.Y, draw), actual));
    }
    TRaster32 actual32 = BackgroundFrom<4>(c.width, c.height, 0, 0);
    drawRgba(actual32, c.X, c.Y);
    EXPECT_TRUE(SamePixels(ClippedDrawing(img, c.width, c.height, c.X, c.Y, drawRgba), actual32));
  }
}

TEST(WasDraw, PlacesTheKeyPointAtThePosition) {
  TWasImage img = MakeImage(3, 3, 1, 2);
  At(img, 0, 0) = {32, 1};  // top-left
  At(img, 1, 2) = {32, 2};  // key point
  TPalette palette{};
  palette[1] = 0xFFFF;
  palette[2] = MakeRgb565(31, 0, 0);
  OneImage doc(img, palette);
  TRaster24 raster(8, 8);
  doc.file.DrawImage(raster, 5, 4, 0);
  EXPECT_EQ(raster.Pixel(5, 4)[2], 248);  // key point: red
  EXPECT_EQ(raster.Pixel(5, 4)[0], 0);
  EXPECT_EQ(raster.Pixel(4, 2)[0], 248);  // top-left: white
  // Overhanging left and top: cell (sx0, sy0) = (2, 1) lands on (0, 0).
  TRaster24 corner(8, 8);
  At(img, 2, 1) = {32, 1};
  OneImage shifted(img, palette);
  shifted.file.DrawImage(corner, -1, 1, 0);
  EXPECT_EQ(corner.Pixel(0, 0)[1], 252);
}

// Randomised images with long opaque, transparent and partial stretches and lone cells of every
// kind, drawn at points that clip them on every side, with palette changes between draws: the
// drawing aid must give the cell-by-cell result and follow the working palette.
TEST(WasDraw, MatchesTheCellByCellRuleOverRandomImagesClipsAndPalettes) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255), length(1, 40), kind(0, 3), alpha(1, 31);
  const auto randomPalette = [&] {
    TPalette palette;
    for (RGB565& entry : palette) entry = static_cast<RGB565>(random());
    return palette;
  };
  for (const auto& [width, height] : {std::pair{1, 1}, {5, 3}, {37, 9}, {150, 20}}) {
    TWasImage img = MakeImage(width, height, width / 3, height / 2);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width;) {
        const int k = kind(random);
        for (int n = k == 3 ? 1 : length(random); n > 0 && x < width; --n, ++x) {
          const int a = k == 0 ? 0 : k == 1 ? 32 : random() % 2 ? alpha(random) : 32 * (x % 2);
          At(img, x, y) = {static_cast<uint8_t>(a), static_cast<uint8_t>(byte(random))};
        }
      }
    TPalette palette = randomPalette();
    OneImage doc(img, palette);
    for (int round = 0; round < 30; ++round) {
      if (round % 3 == 0) {
        palette = randomPalette();
        doc.file.SetPalette(palette);
      }
      const int32_t X = std::uniform_int_distribution<int>(-width, 60 + width)(random);
      const int32_t Y = std::uniform_int_distribution<int>(-height, 30 + height)(random);
      SCOPED_TRACE(testing::Message() << width << "x" << height << " at " << X << ", " << Y);
      TRaster24 actual(61, 29), expected(61, 29);
      for (int y = 0; y < actual.Height(); ++y)
        for (int x = 0; x < 3 * actual.Width(); ++x)
          actual.ScanLine(y)[x] = expected.ScanLine(y)[x] = static_cast<uint8_t>(byte(random));
      doc.file.DrawImage(actual, X, Y, 0);
      DrawCellByCell(img, palette, expected, X, Y);
      ASSERT_TRUE(SamePixels(expected, actual));
      ASSERT_EQ(0, std::memcmp(expected.ScanLine(0), actual.ScanLine(0),
                               expected.Stride() * static_cast<std::size_t>(expected.Height())));
    }
  }
}

// Square images whose every row is visible from end to end; a few cells near the left edge.
TWasImage WideRows(int size, int seed) {
  TWasImage img = MakeImage(size, size, 10, 10);
  for (int y = 0; y < size; ++y) {
    At(img, 0, y) = {32, static_cast<uint8_t>(y + seed)};
    At(img, size - 1, y) = {32, 1};
    At(img, 1 + y % 5, y) = {static_cast<uint8_t>(1 + y % 31), static_cast<uint8_t>(y * seed)};
  }
  return img;
}

// The part of img that a width x height raster shows of it drawn at (X, Y), as an image of its
// own that lands on the same pixels.
TWasImage VisiblePart(const TWasImage& img, int32_t X, int32_t Y, int width, int height) {
  const int left = std::max(0, img.KeyX - X), top = std::max(0, img.KeyY - Y);
  const int right = std::min(img.Width, img.KeyX - X + width);
  const int bottom = std::min(img.Height, img.KeyY - Y + height);
  TWasImage part = MakeImage(right - left, bottom - top, img.KeyX - left, img.KeyY - top);
  for (int y = 0; y < part.Height; ++y)
    std::copy_n(img.Cells.data() + (top + y) * img.Width + left, part.Width, &At(part, 0, y));
  return part;
}

// Drawing aids take a bounded amount of memory: an image too large for one is drawn cell by cell,
// and aids that would together exceed the bound replace one another; the pixels stay those of the
// visible part drawn as a small image of its own.
TEST(WasDraw, DrawsTheSameBeyondTheDrawingAidBudget) {
  const std::vector<TWasImage> images = {WideRows(3000, 1), WideRows(2100, 2), WideRows(2100, 3)};
  TWasFile file;
  file.LoadFromMemory(MakeFile({images[0], images[1], images[2]}, 1, 3), "big.was");
  for (const int number : {0, 1, 2, 1, 2, 0}) {
    for (const auto& [X, Y] : {std::pair{10, 10}, {15, 12}, {-2080, 5}}) {
      SCOPED_TRACE(testing::Message() << "image " << number << " at " << X << ", " << Y);
      TRaster24 actual(24, 16), expected(24, 16);
      Fill(actual, 99);
      Fill(expected, 99);
      file.DrawImage(actual, X, Y, number);
      OneImage(VisiblePart(images[number], X, Y, 24, 16)).file.DrawImage(expected, X, Y, 0);
      EXPECT_TRUE(SamePixels(expected, actual));
    }
  }
}

}  // namespace
