/*
 * Loads preset files that the build put into the two game folders and checks their content rather
 * than the reader. One test walks through the files and checks segment layout, lists and
 * coefficient range; the others apply chosen presets to single colour words and compare the
 * outcome. The expected words follow from RGB565, where red and blue have 5 bits and green has 6.
 */
#include <gtest/gtest.h>

#include <string>

#include "palette/preset_file.h"
#include "platform/files.h"

// The folder the build writes the preset folders into.
#ifndef VISTEL_PRESET_ROOT
#error "VISTEL_PRESET_ROOT must name the folder of the shipped presets"
#endif

namespace {

const char* const kFolders[] = {"梦幻调色板", "大话调色板"};

// Without a file name the result is the folder itself with a trailing separator.
std::string Path(const std::string& folder, const std::string& file = "") {
  return std::string(VISTEL_PRESET_ROOT) + folder + kPathSeparator + file;
}

// Goes through TransformSegment with the range 0~0, so a single word gets the same treatment as a
// whole palette.
RGB565 Apply(const TColorMatrix& matrix, RGB565 word) {
  TPalette source{}, result{};
  source[0] = word;
  TransformSegment(source, result, 0, 0, matrix);
  return result[0];
}

TEST(ShippedPresetsTest, EveryFileLoadsAndListsEverySegment) {
  for (const char* folder : kFolders) {
    const std::vector<std::string> names = ListFiles(Path(folder), "*.wpal");
    ASSERT_FALSE(names.empty()) << folder;
    bool hasOneSegment = false, hasFourSegments = false;
    for (const std::string& name : names) {
      SCOPED_TRACE(Path(folder, name));
      const TPresetFile file = LoadPresetFile(Path(folder, name));
      const std::size_t count = file.PalLibs.size();
      hasOneSegment |= count == 1;
      hasFourSegments |= count == 4;
      ASSERT_GE(count, 1u);
      ASSERT_EQ(file.SegmentTexts.size(), count);
      ASSERT_EQ(file.Segments.size(), count);
      // Segments follow one another and cover the palette.
      EXPECT_EQ(file.PalLibs.front().StartIndex, 0);
      EXPECT_EQ(file.PalLibs.back().EndIndex, 255);
      for (std::size_t i = 0; i < count; ++i) {
        const PalLib& lib = file.PalLibs[i];
        if (i > 0) {
          EXPECT_EQ(lib.StartIndex, file.PalLibs[i - 1].EndIndex + 1);
        }
        if (i < 4) {
          EXPECT_EQ(file.PresetTexts[i].size(), lib.Presets.size());
        }
        // Loading leaves the colours alone, and the sliders can show every coefficient.
        EXPECT_EQ(lib.Presets.front(), kIdentityMatrix);
        for (const TColorMatrix& m : lib.Presets)
          for (uint32_t c : m.C) EXPECT_LE(c, 512u);
      }
    }
    EXPECT_TRUE(hasOneSegment) << folder;
    EXPECT_TRUE(hasFourSegments) << folder;
  }
}

TEST(ShippedPresetsTest, ChannelSwapsMoveFullColours) {
  const struct {
    const char* Folder;
    const char* File;
    std::size_t Preset;
    // Full red 31 becomes green 62, not 63, because moving to the 6-bit scale doubles it: 62 << 5
    // is 0x07C0. The other way, green 63 gives red 31.
    RGB565 Source, Expected;
  } cases[] = {
      {"梦幻调色板", "整体换色.wpal", 1, 0xF800, 0x001F},  // red turns blue
      {"梦幻调色板", "整体换色.wpal", 2, 0xF800, 0x07C0},  // red turns green
      {"梦幻调色板", "整体换色.wpal", 2, 0x07E0, 0xF800},  // and green turns red
      {"梦幻调色板", "整体换色.wpal", 3, 0x001F, 0x07C0},  // blue turns green
      {"大话调色板", "整体换色.wpal", 4, 0xF800, 0x07C0},  // red turns green, green blue
      {"大话调色板", "整体换色.wpal", 4, 0x07E0, 0x001F},
      {"大话调色板", "整体换色.wpal", 5, 0xF800, 0x001F},  // red turns blue, blue green
      {"大话调色板", "整体换色.wpal", 5, 0x001F, 0x07C0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.File) + " preset " + std::to_string(c.Preset));
    const TPresetFile file = LoadPresetFile(Path(c.Folder, c.File));
    ASSERT_LT(c.Preset, file.PalLibs[0].Presets.size());
    EXPECT_EQ(Apply(file.PalLibs[0].Presets[c.Preset], c.Source), c.Expected);
  }
}

TEST(ShippedPresetsTest, GreyPresetGivesNeutralGreyAndKeepsWhite) {
  // The matrix is copied out because the loaded file is a temporary that ends with this statement.
  const TColorMatrix grey =
      LoadPresetFile(Path("大话调色板", "褪色怀旧.wpal")).PalLibs[0].Presets[1];
  EXPECT_EQ(Apply(grey, 0xFFFF), 0xFFFF);
  // w is 32 bits wide because a 16-bit counter would wrap after 0xFFFF and never end the loop.
  for (uint32_t w = 0; w <= 0xFFFF; ++w) {
    const RGB565 out = Apply(grey, static_cast<RGB565>(w));
    const uint32_t r = Red5(out), g = Green6(out), b = Blue5(out);
    ASSERT_EQ(r, b) << std::hex << w;
    // The subtraction is unsigned, so green below twice red wraps to a huge value and fails. White
    // passes with 63 - 62 = 1.
    ASSERT_LE(g - 2 * r, 1u) << std::hex << w;  // green is on a 6-bit scale
  }
}

}  // namespace
