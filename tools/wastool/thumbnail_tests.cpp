/*
 * Checks the thumbnail command by running it through RunTool on sprites in a temporary folder.
 * Good runs are compared with the PNG export or with another run of the command, failing ones by
 * exit status, message and the files left behind. Writing in place and writing a new file are both
 * covered.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/plain_thumbnail.h"
#include "sprite/testing/fixtures.h"
#include "thumbnail/thumbnail.h"
#include "tools/wastool/testing/wastool_test_support.h"
#include "tools/wastool/tool.h"

using namespace wastool_test;
namespace fs = std::filesystem;

namespace {

class ThumbnailCommandTest : public testing::Test {
 protected:
  TTempFolder temp_;
};

// The sprites whose first image holds drawn pixels: the samples, and one of opaque, partial and
// transparent cells with an image overhanging the frame.
std::vector<std::string> DrawnFirst(const TTempFolder& temp) {
  std::vector<std::string> paths;
  for (const auto& entry : fs::directory_iterator(WASTOOL_SAMPLES_DIR)) {
    // The samples are copied so that outputs are named after them inside the temporary folder.
    paths.push_back(temp.Path(entry.path().filename().string()));
    fs::copy_file(entry.path(), paths.back());
  }
  paths.push_back(WriteSprite(temp.Path("hero.was"), SampleSource()));
  return paths;
}

// The expected picture comes from the first image that the png command exports, not from the
// sprite, so the two commands are held to the same drawing.
TEST_F(ThumbnailCommandTest, IsThePngExportsFirstImageCutAndFitted) {
  for (const std::string& path : DrawnFirst(temp_)) {
    SCOPED_TRACE(path);
    const TRunResult png = RunTool({"png", "--out", temp_.Path("png"), path});
    ASSERT_EQ(png.Status, kExitOk) << png.Err;
    const std::string stem = fs::path(path).stem().string();
    const TRaster32 first = ReadPng(temp_.Path("png/" + stem + "0000.png"));
    // The empty size leaves the option out and so checks the default, 256; the other passes 48.
    for (const std::optional<int> size : {std::optional<int>{}, std::optional<int>{48}}) {
      const std::string out = temp_.Path(stem + "-thumbnail.png");
      // Text that is no PNG stands at the output path first, so reading a picture back proves that
      // it was replaced.
      WriteText(out, "an earlier file, replaced");
      std::vector<std::string> args = {"thumbnail", path, out};
      // The option goes in after the command word, giving thumbnail --size 48 PATH OUT.
      if (size) args.insert(args.begin() + 1, {"--size", std::to_string(*size)});
      const TRunResult run = RunTool(args);
      ASSERT_EQ(run.Status, kExitOk) << run.Err;
      EXPECT_EQ(run.Out, "");
      const std::optional<TRaster32> expected = PlainThumbnailOf(first, size.value_or(256));
      ASSERT_TRUE(expected.has_value());
      EXPECT_TRUE(SamePixels(*expected, ReadPng(out)));
    }
  }
}

// As Thunar's thumbnail service runs the thumbnailer entry: it makes OUT empty, holds it open and
// reads the thumbnail back through its own descriptor.
TEST_F(ThumbnailCommandTest, InPlaceWritesIntoTheOutputFileThatItsMakerHoldsOpen) {
  const std::string path = WriteSprite(temp_.Path("hero.was"), SampleSource());
  const std::string out = temp_.Write("tumbler-HT4YF2.png", "");
  // The stream is opened before the run and read after it. Were a new file renamed over this path,
  // the stream would still be on the old, empty one and seen would be empty.
  std::ifstream held(out, std::ios::binary);
  const TRunResult run = RunTool({"thumbnail", "--in-place", "--size", "64", path, out});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  const std::string seen{std::istreambuf_iterator<char>(held), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen, ReadText(out));
  // A run without --in-place must give the same bytes: the option changes how the file is written,
  // not what is in it.
  const TRunResult plain = RunTool({"thumbnail", "--size", "64", path, temp_.Path("plain.png")});
  ASSERT_EQ(plain.Status, kExitOk) << plain.Err;
  EXPECT_EQ(seen, ReadText(temp_.Path("plain.png")));
}

TEST_F(ThumbnailCommandTest, FailsWithoutWritingForFilesThatDoNotLoadOrDrawNothing) {
  const std::vector<uint8_t> gem = ReadBytes(std::string(WASTOOL_SAMPLES_DIR) + "/gem_8x8.was");
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string message;
  };
  // The cases fail at different points: no sprite header, image data cut off at half the file, and
  // a file that loads but has nothing to draw.
  const Case cases[] = {
      {"text.was", {'t', 'e', 'x', 't'}, "错误的文件标识！ (not a sprite file"},
      {"cut.was", std::vector<uint8_t>(gem.begin(), gem.begin() + gem.size() / 2),
       "image 32 (sprite 4, frame 0): 图片数据超出文件范围！"},
      {"blank.was", sprite_test::MakeFile({sprite_test::MakeImage(9, 9), std::nullopt}, 1, 2),
       "no image of the file has a drawn pixel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = temp_.Write(c.name, c.bytes);
    const std::string out = temp_.Path(std::string(c.name) + ".png");
    const TRunResult run = RunTool({"thumbnail", path, out});
    EXPECT_EQ(run.Status, kExitFailure);
    EXPECT_NE(run.Err.find(path + ": "), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find(c.message), std::string::npos) << run.Err;
    // The first run has no file at the output path and must not leave one, not even an empty one.
    EXPECT_FALSE(fs::exists(out));
    // Nor is an earlier thumbnail touched, written in place or not.
    WriteText(out, "earlier");
    EXPECT_EQ(RunTool({"thumbnail", path, out}).Status, kExitFailure);
    EXPECT_EQ(ReadText(out), "earlier");
    EXPECT_EQ(RunTool({"thumbnail", "--in-place", path, out}).Status, kExitFailure);
    EXPECT_EQ(ReadText(out), "earlier");
  }
  // Each case leaves two files, its input and the "earlier" output, so three cases make six. An
  // unfinished file left by a failed run would raise the count.
  EXPECT_EQ(std::distance(fs::directory_iterator(temp_.Path()), fs::directory_iterator()),
            2 * std::ssize(cases));
}

TEST_F(ThumbnailCommandTest, RefusesArgumentsThatDoNotFit) {
  const std::string path = WriteSprite(temp_.Path("hero.was"), SampleSource());
  const std::string out = temp_.Path("out.png");
  // In order: no paths, no output, one path too many, a size below the range, one just above it,
  // and one that is no number.
  const std::vector<std::vector<std::string>> cases = {
      {"thumbnail"},
      {"thumbnail", path},
      {"thumbnail", path, out, out},
      {"thumbnail", "--size", "0", path, out},
      {"thumbnail", "--size", std::to_string(kMaxThumbnailSize + 1), path, out},
      {"thumbnail", "--size", "big", path, out},
  };
  for (const auto& args : cases) {
    const TRunResult run = RunTool(args);
    EXPECT_EQ(run.Status, kExitUsage) << args.size() << ": " << run.Err;
    // The hint names the command, which shows that the error was reported with the command known.
    EXPECT_NE(run.Err.find("Try 'wastool help thumbnail'."), std::string::npos) << run.Err;
  }
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
