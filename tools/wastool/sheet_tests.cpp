#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "exchange/frames.h"
#include "exchange/sheet_layout.h"
#include "platform/testing/child_process.h"
#include "sprite/image_names.h"
#include "sprite/was.h"
#include "tools/wastool/testing/wastool_test_support.h"
#include "tools/wastool/tool.h"

using namespace wastool_test;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

struct TSheetCase {
  const char* Name;
  std::vector<std::string> Options;
  int Scale;
  bool Trim;
};

const TSheetCase kSheetCases[] = {
    {"whole cells", {}, 1, false},
    {"trimmed", {"--trim"}, 1, true},
    {"whole cells, padding and scale", {"--padding", "2", "--scale", "3"}, 3, false},
    {"trimmed, padding and scale", {"--trim", "--padding", "1", "--scale", "2"}, 2, true},
};

TSheetRect RectOf(const json& r) {
  return {r.at("x").get<int64_t>(), r.at("y").get<int64_t>(), r.at("w").get<int64_t>(),
          r.at("h").get<int64_t>()};
}

// Every field of the json-array format, of the right type.
void ExpectEveryField(const json& data) {
  for (const json& frame : data.at("frames")) {
    EXPECT_TRUE(frame.at("filename").is_string());
    for (const char* rect : {"frame", "spriteSourceSize"})
      for (const char* field : {"x", "y", "w", "h"})
        EXPECT_TRUE(frame.at(rect).at(field).is_number_integer()) << rect << "." << field;
    EXPECT_EQ(frame.at("rotated"), false);
    EXPECT_TRUE(frame.at("trimmed").is_boolean());
    EXPECT_TRUE(frame.at("sourceSize").at("w").is_number_integer());
    EXPECT_TRUE(frame.at("sourceSize").at("h").is_number_integer());
    EXPECT_EQ(frame.at("duration"), 100);
  }
  const json& meta = data.at("meta");
  EXPECT_EQ(meta.at("app"), "wastool");
  EXPECT_FALSE(meta.at("version").get<std::string>().empty());
  EXPECT_EQ(meta.at("format"), "RGBA8888");
  for (const json& tag : meta.at("frameTags")) EXPECT_EQ(tag.at("direction"), "forward");
  ASSERT_EQ(meta.at("slices").size(), 1u);
  EXPECT_EQ(meta.at("slices")[0].at("name"), "key");
}

// The frame tags name the sprites in order and cover every frame once, in order.
void ExpectTagsCoverEveryFrame(const json& data, int sprites, int frames) {
  const json& tags = data.at("meta").at("frameTags");
  ASSERT_EQ(tags.size(), static_cast<std::size_t>(sprites));
  int next = 0;
  for (int s = 0; s < sprites; ++s) {
    EXPECT_EQ(tags[s].at("name"), std::to_string(s));
    EXPECT_EQ(tags[s].at("from"), next);
    EXPECT_EQ(tags[s].at("to"), next + frames - 1);
    next = tags[s].at("to").get<int>() + 1;
  }
  EXPECT_EQ(static_cast<std::size_t>(next), data.at("frames").size());
}

// The first and last row and column of a trimmed cell each hold a drawn pixel, unless the cell
// stands for an image with none.
testing::AssertionResult IsTight(const TRaster32& cell, int scale) {
  bool top = false, bottom = false, left = false, right = false, any = false;
  for (int y = 0; y < cell.Height(); ++y)
    for (int x = 0; x < cell.Width(); ++x) {
      if (cell.Pixel(x, y)[3] == 0) continue;
      any = true;
      top |= y == 0;
      bottom |= y == cell.Height() - 1;
      left |= x == 0;
      right |= x == cell.Width() - 1;
    }
  if (!any && cell.Width() == scale && cell.Height() == scale) return testing::AssertionSuccess();
  if (top && bottom && left && right) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "a " << cell.Width() << " x " << cell.Height() << " cell with a transparent edge";
}

// Checks the sheet and data written for the sprite file at path against its TGA files.
void ExpectSheetGivesBackEveryImage(const std::string& path, const TSheetCase& c) {
  TWasFile document;
  document.LoadFromFile(path);
  const TWasHeader& header = document.GetHeader();
  const std::string base = ImageBaseName(path);
  const json data = json::parse(ReadBytes(base + ".json"));
  const TRaster32 sheet = ReadPng(base + ".png");
  ExpectEveryField(data);
  ExpectTagsCoverEveryFrame(data, header.SpriteCount, header.FrameCount);
  const json& meta = data.at("meta");
  EXPECT_EQ(meta.at("image"), fs::path(base).filename().string() + ".png");
  EXPECT_EQ(meta.at("size").at("w"), sheet.Width());
  EXPECT_EQ(meta.at("size").at("h"), sheet.Height());
  EXPECT_EQ(meta.at("scale"), std::to_string(c.Scale));
  const json& frames = data.at("frames");
  const json& keys = meta.at("slices")[0].at("keys");
  ASSERT_EQ(frames.size(), document.GetImages().size());
  ASSERT_EQ(keys.size(), frames.size());

  // Which sheet pixels some cell covers; all others must be transparent.
  std::vector<bool> covered(static_cast<std::size_t>(sheet.Width()) * sheet.Height());
  TRaster32 tga;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE("image " + std::to_string(i));
    const json& frame = frames[i];
    const TSheetRect cell = RectOf(frame.at("frame"));
    const TSheetRect placed = RectOf(frame.at("spriteSourceSize"));
    const int sprite = static_cast<int>(i) / header.FrameCount;
    const int number = static_cast<int>(i) % header.FrameCount;
    EXPECT_EQ(frame.at("filename"), fs::path(base).filename().string() + "_s" +
                                        std::to_string(sprite) + "_f" + std::to_string(number));
    ASSERT_EQ(cell.W, placed.W);
    ASSERT_EQ(cell.H, placed.H);
    ASSERT_TRUE(cell.X >= 0 && cell.Y >= 0 && cell.X + cell.W <= sheet.Width() &&
                cell.Y + cell.H <= sheet.Height());

    // The cell put at spriteSourceSize on a sourceSize canvas gives the TGA pixels, enlarged.
    TRaster32 canvas(frame.at("sourceSize").at("w").get<int>(),
                     frame.at("sourceSize").at("h").get<int>());
    TRaster32 crop(static_cast<int>(cell.W), static_cast<int>(cell.H));
    for (int y = 0; y < crop.Height(); ++y)
      for (int x = 0; x < crop.Width(); ++x) {
        const int64_t sx = cell.X + x, sy = cell.Y + y;
        std::vector<bool>::reference mark = covered[sy * sheet.Width() + sx];
        EXPECT_FALSE(mark) << "cells overlap at (" << sx << ", " << sy << ")";
        mark = true;
        std::copy_n(sheet.Pixel(static_cast<int>(sx), static_cast<int>(sy)), 4, crop.Pixel(x, y));
        std::copy_n(crop.Pixel(x, y), 4,
                    canvas.Pixel(static_cast<int>(placed.X + x), static_cast<int>(placed.Y + y)));
      }
    ScaleNearest(ReadTga(TgaImageName(base, sprite, number)), c.Scale, tga);
    EXPECT_TRUE(SamePixels(tga, canvas));
    if (c.Trim)
      EXPECT_TRUE(IsTight(crop, c.Scale));
    else
      EXPECT_EQ(frame.at("trimmed"), false);

    // The slice key puts the header's key point on the frame.
    const json& key = keys[i];
    EXPECT_EQ(key.at("frame"), i);
    EXPECT_EQ(RectOf(key.at("bounds")), placed);
    EXPECT_EQ(placed.X + key.at("pivot").at("x").get<int64_t>(), header.KeyX * c.Scale);
    EXPECT_EQ(placed.Y + key.at("pivot").at("y").get<int64_t>(), header.KeyY * c.Scale);
  }
  for (int y = 0; y < sheet.Height(); ++y)
    for (int x = 0; x < sheet.Width(); ++x) {
      if (covered[static_cast<std::size_t>(y) * sheet.Width() + x]) continue;
      ASSERT_EQ(sheet.Pixel(x, y)[3], 0) << "stray pixel at (" << x << ", " << y << ")";
    }
}

// 2 sprites x 2 frames, every image filling the 5 x 4 frame with opaque cells: a sheet whose
// only transparent pixels are the gaps between cells.
TWasSource OpaqueSource() {
  TWasSource source = FramesSource(4);
  source.Header = MakeWasHeader(2, 2, 5, 4, 2, 3);
  for (int i = 0; i < 4; ++i)
    source.Images[i] = TWasImage{2, 3, 5, 4, std::vector<TWasCell>(20, {32, uint8_t(20 + i)})};
  return source;
}

// One sprite file: a sample written at build time, or a fixture made here.
class TSheetDataTest : public testing::TestWithParam<const char*> {
 protected:
  std::string Sprite() {
    const std::string name = GetParam();
    if (name == "overhang") return WriteSprite(temp_.Path("overhang.was"), OverhangSource());
    if (name == "opaque") return WriteSprite(temp_.Path("opaque.was"), OpaqueSource());
    const std::string path = temp_.Path(name);
    fs::copy_file(fs::path(WASTOOL_SAMPLES_DIR) / name, path);
    return path;
  }
  TTempFolder temp_;
};

TEST_P(TSheetDataTest, CellsPlacedByTheDataGiveBackEveryImage) {
  const std::string path = Sprite();
  ASSERT_EQ(RunTool({"tga", path}).Status, kExitOk);
  for (const TSheetCase& c : kSheetCases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> args = {"png", "--sheet", "--data", ImageBaseName(path) + ".json"};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    args.push_back(path);
    const TRunResult run = RunTool(args);
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    ExpectSheetGivesBackEveryImage(path, c);
  }
}

INSTANTIATE_TEST_SUITE_P(Sprites, TSheetDataTest,
                         testing::Values("overhang", "opaque", "gem_8x8.was", "single.was",
                                         "ring_12.was"),
                         [](const auto& info) { return fs::path(info.param).stem().string(); });

class TSheetOptionsTest : public testing::Test {
 protected:
  TTempFolder temp_;
};

TEST_F(TSheetOptionsTest, TrimmingMakesTheSheetSmaller) {
  const std::string path = WriteSprite(temp_.Path("hero.was"), OverhangSource());
  ASSERT_EQ(RunTool({"png", "--sheet", path}).Status, kExitOk);
  const TRaster32 whole = ReadPng(temp_.Path("hero.png"));
  ASSERT_EQ(RunTool({"png", "--sheet", "--trim", path}).Status, kExitOk);
  const TRaster32 trimmed = ReadPng(temp_.Path("hero.png"));
  EXPECT_EQ(whole.Width(), 3 * 16);
  EXPECT_EQ(whole.Height(), 2 * 12);
  EXPECT_LT(int64_t{trimmed.Width()} * trimmed.Height(), int64_t{whole.Width()} * whole.Height());
}

TEST_F(TSheetOptionsTest, TheDataNamesTheSheetFromItsOwnFolder) {
  const std::string path = WriteSprite(temp_.Path("art/hero.was"), SampleSource());
  fs::create_directory(temp_.Path("data"));
  const TRunResult run = RunTool({"png", "--sheet", "--out", temp_.Path("out"), "--data",
                                  temp_.Path("data/hero.json"), temp_.Path("art")});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  const json data = json::parse(ReadBytes(temp_.Path("data/hero.json")));
  EXPECT_EQ(data.at("meta").at("image"), "../out/hero.png");
  EXPECT_TRUE(fs::exists(temp_.Path("out/hero.png")));
}

TEST_F(TSheetOptionsTest, ANameThatIsNotUtf8IsKeptWithReplacementCharacters) {
  const std::string path = WriteSprite(temp_.Path("h\xffro.was"), FramesSource(1));
  const TRunResult run = RunTool({"png", "--sheet", "--data", temp_.Path("data.json"), path});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  const json data = json::parse(ReadBytes(temp_.Path("data.json")));
  EXPECT_EQ(data.at("frames")[0].at("filename"), "h\uFFFDro_s0_f0");
  EXPECT_EQ(data.at("meta").at("image"), "h\uFFFDro.png");
}

TEST_F(TSheetOptionsTest, ADataFileThatWouldReplaceAnotherOutputOrTheInputIsRefusedHoweverSpelt) {
  const std::string dir = temp_.Path("dir");
  WriteSprite(dir + "/hero.was", SampleSource());
  fs::create_symlink("hero.png", dir + "/link.json");
  const char* const kSpellings[] = {"./hero.png", "DIR/hero.png", "../dir/hero.png", "link.json",
                                    "../dir/./hero.was"};
  for (const std::string spelling : kSpellings) {
    SCOPED_TRACE(spelling);
    std::string data = spelling;
    if (data.starts_with("DIR")) data.replace(0, 3, dir);
    const std::string result = RunInChild([&] {
      fs::current_path(dir);
      const TRunResult run = RunTool({"png", "--sheet", "--data", data, "hero.was"});
      return std::to_string(run.Status) + " " + run.Err.substr(0, run.Err.find('\n'));
    });
    EXPECT_EQ(result, "2 wastool: --data " + data + " would replace the " +
                          (spelling.ends_with(".was") ? "sprite file" : "sheet"));
    EXPECT_FALSE(fs::exists(dir + "/hero.png"));
  }
}

TEST_F(TSheetOptionsTest, ASheetWhoseDataCannotBeWrittenLeavesTheEarlierSheetAndData) {
  const std::string hero = WriteSprite(temp_.Path("hero.was"), SampleSource());
  const std::string data = temp_.Path("hero.json");
  ASSERT_EQ(RunTool({"png", "--sheet", "--data", data, hero}).Status, kExitOk);
  const std::vector<uint8_t> sheet = ReadBytes(temp_.Path("hero.png"));
  const std::vector<uint8_t> before = ReadBytes(data);
  WriteSprite(hero, FramesSource(2));
  // A data file in a missing folder, and one that fills the disk.
  EXPECT_EQ(RunTool({"png", "--sheet", "--data", temp_.Path("no/hero.json"), hero}).Status,
            kExitFailure);
  EXPECT_EQ(ReadBytes(temp_.Path("hero.png")), sheet);
  const std::string err = RunInChild(
      [&] {
        return RunTool({"png", "--sheet", "--data", data, hero}).Err;
      },
      {.FileSizeLimit = 600});
  EXPECT_NE(err.find(data + "”：文件太大"), std::string::npos) << err;
  EXPECT_EQ(ReadBytes(temp_.Path("hero.png")), sheet);
  EXPECT_EQ(ReadBytes(data), before);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(temp_.Path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"hero.json", "hero.png", "hero.was"}));
}

TEST_F(TSheetOptionsTest, OptionsThatDoNotFitAreUsageErrors) {
  const std::string hero = WriteSprite(temp_.Path("set/hero.was"), SampleSource());
  const std::string orc = WriteSprite(temp_.Path("set/orc.was"), FramesSource(2));
  const std::vector<uint8_t> heroBytes = ReadBytes(hero);
  const std::string data = temp_.Path("hero.json");
  const std::vector<std::vector<std::string>> cases = {
      {"png", "--sheet", "--data", data, hero, orc},
      {"png", "--sheet", "--data", data, temp_.Path("set")},
      {"png", "--data", data, hero},
      {"png", "--trim", hero},
      {"png", "--padding", "1", hero},
      {"png", "--sheet", "--padding", "65", hero},
      {"png", "--sheet", "--padding", "-1", hero},
      {"png", "--sheet", "--data", temp_.Path("set/hero.png"), hero},
      {"png", "--sheet", "--data", hero, hero},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[args.size() - 2] + " " + args.back());
    const TRunResult run = RunTool(args);
    EXPECT_EQ(run.Status, kExitUsage);
    EXPECT_NE(run.Err.find("Try 'wastool help png'"), std::string::npos) << run.Err;
  }
  EXPECT_EQ(ReadBytes(hero), heroBytes);
  EXPECT_FALSE(fs::exists(data));
  EXPECT_FALSE(fs::exists(temp_.Path("set/hero.png")));
  EXPECT_EQ(RunTool({"png", "--sheet", "--data", data, hero, orc}).Err,
            "wastool: --data describes one sheet, but 2 sprite files were given\n"
            "Try 'wastool help png'.\n");
}

}  // namespace
