#include "thumbnail/thumbnail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/plain_thumbnail.h"
#include "platform/files.h"
#include "raster/pixel_word.h"
#include "sprite/testing/sprite_test_support.h"
#include "sprite/was_encoder.h"

using namespace sprite_test;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;
using TImages = std::vector<std::optional<TWasImage>>;

constexpr TWasCell kOpaque{32, 7};

// A file of sprites x frames images on a common frame of width x height keyed at (keyX, keyY).
Bytes FileOnFrame(TImages images, int sprites, int frames, int width, int height, int keyX = 0,
                  int keyY = 0) {
  TWasSource source;
  source.Header = MakeWasHeader(sprites, frames, width, height, keyX, keyY);
  source.Palette = DistinctPalette();
  source.Images = std::move(images);
  return EncodeWas(source);
}

TRaster32 PlainOf(const Bytes& bytes, int size) {
  TWasFile document;
  document.LoadFromMemory(bytes, "plain.was");
  return PlainThumbnail(document, size);
}

// An image of width x height whose coverage and palette index vary from cell to cell, soft
// edges included.
TWasImage Varied(int32_t width, int32_t height, int32_t keyX = 0, int32_t keyY = 0) {
  TWasImage image = MakeImage(width, height, keyX, keyY);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      At(image, x, y) = {static_cast<uint8_t>((x * 5 + y * 3) % 34 % 33),
                         static_cast<uint8_t>(x * 31 + y * 17)};
  return image;
}

std::vector<fs::path> Samples() {
  std::vector<fs::path> samples;
  for (const auto& entry : fs::directory_iterator(THUMBNAIL_SAMPLES_DIR))
    if (entry.path().extension() == ".was") samples.push_back(entry.path());
  return samples;
}

TEST(FitThumbnail, EnlargesByWholeFactorsOrReducesToTheLongerSide) {
  struct Case {
    int64_t width, height;
    int size;
    TThumbnailFit fit;
  };
  const Case cases[] = {
      {3, 3, 256, {255, 255, 85}},
      {100, 50, 256, {200, 100, 2}},
      {128, 128, 256, {256, 256, 2}},
      {129, 40, 256, {129, 40, 1}},
      {256, 1, 256, {256, 1, 1}},
      {300, 150, 256, {256, 128, 0}},
      {150, 300, 256, {128, 256, 0}},
      {1000, 3, 256, {256, 1, 0}},
      {69633, 4099, 32, {32, 2, 0}},
      {7, 5, 1, {1, 1, 0}},
      {1, 1, kMaxThumbnailSize, {kMaxThumbnailSize, kMaxThumbnailSize, kMaxThumbnailSize}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " in " +
                 std::to_string(c.size));
    const TThumbnailFit fit = FitThumbnail(c.width, c.height, c.size);
    EXPECT_EQ(fit.Width, c.fit.Width);
    EXPECT_EQ(fit.Height, c.fit.Height);
    EXPECT_EQ(fit.Enlarge, c.fit.Enlarge);
  }
}

TEST(SpriteThumbnail, IsThePlainThumbnailOfTheSamplesAndFixtures) {
  std::vector<std::pair<std::string, Bytes>> files;
  for (const fs::path& sample : Samples())
    files.emplace_back(sample.filename().string(), ReadWholeFile(sample.string()));
  ASSERT_GE(files.size(), 3u);
  const TWasImage blank = MakeImage(5, 5);
  files.emplace_back("one pixel", OneImageFile(MakeImage(1, 1, 0, 0, kOpaque)));
  files.emplace_back("missing and blank images first",
                     MakeFile({std::nullopt, blank, Varied(30, 20), Varied(9, 9)}, 2, 2));
  files.emplace_back("drawn only off the frame, then on it",
                     MakeFile({MakeImage(4, 4, 100, 100, kOpaque), Varied(12, 40)}, 1, 2));
  files.emplace_back("partly off the frame on every side", OneImageFile(Varied(90, 70, 20, 30)));
  files.emplace_back("tall and thin", OneImageFile(Varied(2, 45, 0, 15)));
  files.emplace_back("one wide row", OneImageFile(Varied(64, 1, 10, 0)));
  files.emplace_back("large", FileOnFrame({Varied(700, 500, 350, 450)}, 1, 1, 720, 520, 360, 460));
  for (const auto& [name, bytes] : files)
    for (const int size : {256, 128, 40, 7, 1}) {
      SCOPED_TRACE(name + " at " + std::to_string(size));
      const TRaster32 thumbnail = SpriteThumbnail(bytes, size);
      EXPECT_TRUE(SamePixels(PlainOf(bytes, size), thumbnail));
      EXPECT_LE(std::max(thumbnail.Width(), thumbnail.Height()), size);
      EXPECT_GT(std::max(thumbnail.Width(), thumbnail.Height()), size / 2);
    }
}

// The colour word of the pixel at (x, y), alpha aside, and its alpha.
uint32_t ColourAt(const TRaster32& raster, int x, int y) {
  return ReadPixelWord(raster.Pixel(x, y), 4) & 0xFFFFFF;
}
uint8_t AlphaAt(const TRaster32& raster, int x, int y) { return raster.Pixel(x, y)[3]; }

TEST(SpriteThumbnail, ShowsTheFirstImageWithADrawnPixelInSlotOrder) {
  // Sprite 0 has no drawn pixel; sprite 1's frame 0 is index 3, its frame 1 index 4.
  const TWasImage blank = MakeImage(8, 8);
  const Bytes bytes = MakeFile(
      {blank, std::nullopt, MakeImage(8, 8, 0, 0, {32, 3}), MakeImage(8, 8, 0, 0, {32, 4})}, 2, 2);
  const TRaster32 thumbnail = SpriteThumbnail(bytes, 64);
  // 8 drawn pixels and a margin of 1 on each side, 6 times.
  ASSERT_EQ(thumbnail.Width(), 60);
  ASSERT_EQ(thumbnail.Height(), 60);
  EXPECT_EQ(ColourAt(thumbnail, 30, 30), PixelWord(FilledColor(DistinctPalette()[3])));
  EXPECT_EQ(AlphaAt(thumbnail, 30, 30), 255);
  for (const auto& [x, y] : {std::pair{0, 0}, {5, 30}, {59, 59}, {30, 54}}) {
    EXPECT_EQ(ColourAt(thumbnail, x, y), 0u) << x << ", " << y;
    EXPECT_EQ(AlphaAt(thumbnail, x, y), 0) << x << ", " << y;
  }
}

TEST(SpriteThumbnail, CutsToTheDrawnPixelsWithAMarginAndEnlargesTinySprites) {
  // One pixel: a margin of 1 round it, 85 times at 256; the pixel is the middle block.
  const TRaster32 dot = SpriteThumbnail(OneImageFile(MakeImage(1, 1, 0, 0, kOpaque)), 256);
  ASSERT_EQ(dot.Width(), 255);
  ASSERT_EQ(dot.Height(), 255);
  for (const int at : {0, 84, 85, 169, 170, 254}) {
    const uint8_t expected = at >= 85 && at < 170 ? 255 : 0;
    EXPECT_EQ(AlphaAt(dot, at, 127), expected) << at;
    EXPECT_EQ(AlphaAt(dot, 127, at), expected) << at;
  }
  // A drawn box of 100 x 50 within an image of 120 x 60: a margin of 4, twice at 256.
  TWasImage image = MakeImage(120, 60);
  for (int y = 5; y < 55; ++y)
    for (int x = 10; x < 110; ++x) At(image, x, y) = kOpaque;
  const TRaster32 box = SpriteThumbnail(FileOnFrame({image}, 1, 1, 120, 60), 256);
  EXPECT_EQ(box.Width(), 216);
  EXPECT_EQ(box.Height(), 116);
  EXPECT_EQ(AlphaAt(box, 7, 7), 0);
  EXPECT_EQ(AlphaAt(box, 8, 8), 255);
}

TEST(SpriteThumbnail, ReducedEdgesKeepTheirColour) {
  // An opaque square with soft edges of every coverage, in one colour: reduced, every pixel of
  // any alpha shows that colour, as averaging premultiplied pixels gives; averaging the plain
  // pixels would darken the edges towards the transparent black round them.
  TWasImage image = MakeImage(200, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      const int edge = std::min({x, y, 199 - x, 199 - y});
      At(image, x, y) = {static_cast<uint8_t>(std::min(edge + 1, 32)), 7};
    }
  const TRaster32 thumbnail = SpriteThumbnail(FileOnFrame({image}, 1, 1, 200, 200), 48);
  ASSERT_EQ(thumbnail.Width(), 48);
  const uint32_t colour = PixelWord(FilledColor(DistinctPalette()[7]));
  int soft = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      const uint8_t alpha = AlphaAt(thumbnail, x, y);
      EXPECT_EQ(ColourAt(thumbnail, x, y), alpha == 0 ? 0 : colour) << x << ", " << y;
      soft += alpha > 0 && alpha < 255;
    }
  EXPECT_GT(soft, 0);
}

TEST(SpriteThumbnail, DecodesNoImageAfterTheOneItShows) {
  // Image 1's rows lie beyond the end of the file: a load fails there, the thumbnail shows image
  // 0 without reading them.
  Bytes bytes = MakeFile({MakeImage(6, 6, 0, 0, kOpaque), MakeImage(6, 6, 0, 0, kOpaque)}, 1, 2);
  bytes.resize(bytes.size() - 10);
  TWasFile document;
  EXPECT_THROW(document.LoadFromMemory(bytes, "cut.was"), EWasImageError);
  const TRaster32 thumbnail = SpriteThumbnail(bytes, 16);
  EXPECT_EQ(thumbnail.Width(), 16);
}

TEST(SpriteThumbnail, RefusesFilesThatDoNotLoadOrDrawNothing) {
  const Bytes gem = ReadWholeFile((fs::path(THUMBNAIL_SAMPLES_DIR) / "gem_8x8.was").string());
  Bytes cut(gem.begin(), gem.begin() + static_cast<std::ptrdiff_t>(gem.size() / 2));
  Bytes firstRowsCut = MakeFile({std::nullopt, MakeImage(6, 6, 0, 0, kOpaque)}, 1, 2);
  firstRowsCut.resize(firstRowsCut.size() - 10);
  struct Case {
    const char* name;
    Bytes bytes;
    std::string message;
  };
  const Case cases[] = {
      {"not a sprite file", {'P', 'K', 3, 4, 0, 0, 0, 0}, "错误的文件标识！"},
      {"cut short before the palette", Bytes(gem.begin(), gem.begin() + 100),
       "文件不完整，调色板缺失！"},
      {"cut in half: records beyond the end", cut, "图片数据超出文件范围！"},
      {"the image shown cut short", firstRowsCut, "第1行的数据超出文件范围！"},
      {"no drawn pixel", MakeFile({MakeImage(9, 9), std::nullopt}, 1, 2),
       "no image of the file has a drawn pixel"},
      {"drawn only off the frame", OneImageFile(MakeImage(3, 3, -60, 0, kOpaque)),
       "no image of the file has a drawn pixel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MessageOf([&] { SpriteThumbnail(c.bytes, 64); }), c.message);
  }
  for (const int size : {0, -1, kMaxThumbnailSize + 1})
    EXPECT_EQ(MessageOf([&] { SpriteThumbnail(gem, size); }),
              "a thumbnail's size must be 1 to " + std::to_string(kMaxThumbnailSize));
}

}  // namespace
