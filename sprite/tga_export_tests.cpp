/*
 * Checks the names given to exported images, then runs whole exports on documents encoded in
 * memory and loaded under a path in a temporary folder. The export writes beside that path, so it
 * decides where the images land, though no sprite file is ever stored there. Pixels are compared
 * with a direct drawing of the same image, and the failure tests check the message or what the
 * folder holds afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/files.h"
#include "platform/testing/child_process.h"
#include "platform/testing/error_message.h"
#include "platform/testing/system_promises.h"
#include "platform/testing/temp_folder.h"
#include "sprite/image_names.h"
#include "sprite/testing/sprite_test_support.h"
#include "sprite/testing/tga_reader.h"
#include "sprite/was.h"
#include "sprite/was_encoder.h"

using namespace sprite_test;
namespace fs = std::filesystem;

namespace {

TEST(TgaNames, CutTheExtensionOfTheFileNameOnly) {
  // A dot counts only after the last separator: in "art.old/hero" the dot is at 4 and the slash at
  // 8, so nothing is cut.
  const std::pair<const char*, const char*> bases[] = {{"sprites/hero.was", "sprites/hero"},
                                                       {"a.b.was", "a.b"},
                                                       {"hero", "hero"},
                                                       {"art.old/hero", "art.old/hero"},
                                                       {"art.old/h.wap", "art.old/h"},
                                                       {"", ""}};
  for (const auto& [path, base] : bases) EXPECT_EQ(ImageBaseName(path), base) << path;

  // The sprite is in unpadded hex and the frame in decimal of at least three digits, so 10 and 12
  // give "A012" while frame 1234 keeps all four.
  const std::tuple<int, int, const char*> names[] = {
      {0, 7, "b0007.tga"},  {10, 12, "bA012.tga"},   {1, 1234, "b11234.tga"},
      {15, 0, "bF000.tga"}, {16, 999, "b10999.tga"}, {255, 5, "bFF005.tga"}};
  for (const auto& [sprite, frame, name] : names) EXPECT_EQ(TgaImageName("b", sprite, frame), name);
}

class TgaExportTest : public testing::Test {
 protected:
  std::string Path(const std::string& name) const { return folder_.Path(name); }
  std::vector<std::string> Names() const {
    std::vector<std::string> found;
    // Directory order is unspecified, hence the sort before names are compared.
    for (const auto& entry : fs::directory_iterator(folder_.Path()))
      found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }
  // Loads hero.was of two images of 18 + 4 x 32 x 32 = 4114 bytes each.
  void LoadTwoImages(TWasFile& file) const {
    TWasSource source;
    // One sprite of two frames, so the images become hero0000.tga and hero0001.tga.
    source.Header = MakeWasHeader(1, 2, 32, 32, 0, 0);
    source.Palette = DistinctPalette();
    source.Images = {MakeImage(32, 32, 0, 0, {32, 1}), MakeImage(32, 32, 0, 0, {32, 2})};
    file.LoadFromMemory(EncodeWas(source), Path("hero.was"));
  }

  TTempFolder folder_;
};

TEST_F(TgaExportTest, WritesEveryImageBottomRowFirstBesideTheFile) {
  // Frame 5 x 4 with key point (2, 1); image 1 overhangs the frame, image 4 is missing.
  TWasImage small = MakeImage(2, 2, 1, 1, {32, 3});
  At(small, 0, 1) = {9, 4};
  // With its key (4, 3) on the frame's (2, 1), the image starts at (-2, -2) and spans columns -2
  // to 6 and rows -2 to 4, so it is clipped on all four sides.
  TWasImage large = MakeImage(9, 7, 4, 3, {20, 7});
  At(large, 4, 3) = {};
  TWasSource source;
  source.Header = MakeWasHeader(2, 3, 5, 4, 2, 1);
  source.Palette = DistinctPalette();
  source.Images = {small, large, small, large, std::nullopt, small};
  TWasFile file;
  file.LoadFromMemory(EncodeWas(source), Path("hero.was"));
  file.ExportTga();

  const char* names[] = {"hero0000.tga", "hero0001.tga", "hero0002.tga",
                         "hero1000.tga", "hero1001.tga", "hero1002.tga"};
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path()), {}), 6);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(names[i]);
    const std::vector<uint8_t> tga = ReadWholeFile(Path(names[i]));
    ASSERT_EQ(tga.size(), 18u + 4 * 5 * 4);
    const std::vector<uint8_t> header(tga.begin(), tga.begin() + 18);
    EXPECT_TRUE(SameBytes(
        std::vector<uint8_t>{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 4, 0, 0x20, 0x08}, header));
    TRaster32 expected(5, 4);
    // Drawn at the header's key point, as the writer does, so both rasters must agree.
    file.DrawImageRGBA(expected, 2, 1, i);
    const TRaster32 pixels = ReadTga(Path(names[i]));
    EXPECT_TRUE(SamePixels(expected, pixels));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) {
        const uint8_t alpha = pixels.Pixel(x, y)[3];
        EXPECT_TRUE(alpha == 0 || alpha == 255 || alpha % 8 == 0) << "alpha at " << x << ", " << y;
      }
    if (i == 4) {
      EXPECT_TRUE(SamePixels(TRaster32(5, 4), pixels));  // missing: every pixel 0, 0, 0, 0
    }
  }
  // hero0000: the 2 x 2 image covers frame columns 1-2 of frame rows 0-1, which are the last two
  // rows of the file; the bottom frame row comes first and is blank.
  const TRaster32 first = ReadTga(Path("hero0000.tga"));
  const auto alphaAt = [&](int x, int y) { return first.Pixel(x, y)[3]; };
  EXPECT_EQ(alphaAt(1, 3), 0);
  EXPECT_EQ(alphaAt(1, 0), 255);
  EXPECT_EQ(alphaAt(2, 0), 255);
  EXPECT_EQ(alphaAt(1, 1), 72);
  EXPECT_EQ(alphaAt(2, 1), 255);
  EXPECT_EQ(alphaAt(3, 1), 0);
}

TEST_F(TgaExportTest, EmptyFrameGivesHeaderOnlyFiles) {
  TWasSource source;
  // A width of 0 passes the cell limit and makes every row 0 bytes long, which leaves just the
  // 18-byte header.
  source.Header = MakeWasHeader(1, 1, 0, 3, 0, 0);
  source.Images = {MakeImage(2, 2, 0, 0, {32, 1})};
  TWasFile file;
  file.LoadFromMemory(EncodeWas(source), Path("flat.tcp"));
  file.ExportTga();
  EXPECT_EQ(ReadWholeFile(Path("flat0000.tga")).size(), 18u);
}

TEST_F(TgaExportTest, RefusesAFrameTooLargeToHoldBeforeWritingAnything) {
  TWasSource source;
  // The load accepts this frame, as only image sizes are checked there. 65535 x 65535 is about
  // 4.29 billion cells against a limit of 67108864, and the writer is constructed before the first
  // file is opened.
  source.Header = MakeWasHeader(1, 1, 65535, 65535, 0, 0);
  source.Images = {MakeImage(1, 1, 0, 0, {32, 1})};
  TWasFile file;
  file.LoadFromMemory(EncodeWas(source), Path("huge.was"));
  EXPECT_EQ(MessageOf([&] { file.ExportTga(); }), "图片帧太大，无法导出TGA图片！");
  EXPECT_FALSE(fs::exists(Path("huge0000.tga")));
}

TEST_F(TgaExportTest, StopsAtAFileThatCannotBeCreated) {
  TWasFile file;
  // The folder "gone" is never made; loading from memory does not touch the path, so the first
  // image file is where it fails.
  file.LoadFromMemory(MakeFile({MakeImage(1, 1), MakeImage(1, 1)}, 1, 2), Path("gone/x.was"));
  const std::string message = MessageOf([&] { file.ExportTga(); });
  EXPECT_NE(message.find(Path("gone/x0000.tga")), std::string::npos) << message;
}

TEST_F(TgaExportTest, AWriteCutShortLeavesNothingOfTheFile) {
  SKIP_WITHOUT(ResourceLimits);
  TWasFile file;
  LoadTwoImages(file);
  // 4096 is 18 bytes less than one image file needs, so the first write fails before Commit and
  // neither image may appear in the folder.
  EXPECT_EQ(MessageInChild([&] { file.ExportTga(); }, {.FileSizeLimit = 4096}),
            "无法写入文件“" + Path("hero0000.tga") + "”：文件太大");
  EXPECT_EQ(Names(), std::vector<std::string>{});
}

TEST_F(TgaExportTest, AFailureKeepsTheFilesWrittenBefore) {
  TWasFile file;
  LoadTwoImages(file);
  // A folder holding the second image's name makes that file fail after the first was committed;
  // the second name listed below is this folder.
  fs::create_directory(Path("hero0001.tga"));
  EXPECT_EQ(MessageOf([&] { file.ExportTga(); }),
            "无法创建文件“" + Path("hero0001.tga") + "”：这是一个文件夹");
  EXPECT_EQ(ReadWholeFile(Path("hero0000.tga")).size(), 4114u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"hero0000.tga", "hero0001.tga"}));
}

}  // namespace
