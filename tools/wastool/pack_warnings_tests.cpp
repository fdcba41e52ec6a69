// pack warns, and still packs, of what an image editor lost: a file that is not sRGB, an alpha
// channel dropped, new colours squeezed into the sprite's palette; and is silent for every
// lossless re-save of the samples.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string_view>

#include "codecs/image_writers.h"
#include "platform/files.h"
#include "platform/testing/native_path.h"
#include "tools/wastool/testing/wastool_test_support.h"
#include "tools/wastool/tool.h"

using namespace wastool_test;
namespace fs = std::filesystem;

namespace {

const std::string kSamples = WASTOOL_SAMPLES_DIR;

// GIMP's linear precision: 16-bit samples of linear light, with a linear profile.
std::vector<uint8_t> LinearResave(const TRaster32& picture) {
  std::vector<uint16_t> samples;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      // A raster pixel is stored blue, green, red, alpha; reading channels 2, 1, 0 gives the red,
      // green, blue order that the PNG writer takes. The power of 2.2 turns a stored value into
      // linear light: 128 becomes about 14386 of 65535, not half.
      const uint8_t* p = picture.Pixel(x, y);
      for (const int channel : {2, 1, 0})
        samples.push_back(
            static_cast<uint16_t>(std::lround(std::pow(p[channel] / 255.0, 2.2) * 65535)));
      // Alpha is coverage, not light, so it is widened evenly with no curve: 255 * 257 is 65535.
      samples.push_back(static_cast<uint16_t>(p[3] * 257));
    }
  // EditorVariants must hold a variant of this name, since the pointer is dereferenced below.
  const TPngVariant* linear = nullptr;
  for (const TPngVariant& variant : EditorVariants())
    if (std::string(variant.Name) == "linear iCCP") linear = &variant;
  return WriteRgbaPng(picture.Width(), picture.Height(), samples, *linear);
}

constexpr std::string_view kTrns = "tRNS";

// An editor without alpha: every pixel opaque, the transparent ones black.
std::vector<uint8_t> AlphalessResave(TRaster32 picture) {
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      uint8_t* p = picture.Pixel(x, y);
      // Scaling by alpha puts the picture on black: 200 at alpha 128 becomes 100, and at alpha 0
      // becomes 0. This has to come before alpha is overwritten.
      for (int channel = 0; channel < 3; ++channel) p[channel] = uint8_t(p[channel] * p[3] / 255);
      p[3] = 255;
    }
  std::vector<uint8_t> png;
  // Byte 25 lies behind the 8-byte signature, the chunk's length and type, width, height and bit
  // depth. Bit 4 there means an alpha channel; a palette image has it clear and may still carry
  // transparency in tRNS, so both are checked.
  EncodePng(picture, png);
  // A colour type without alpha (IHDR's byte 25), and no transparency chunk.
  EXPECT_EQ(png.at(25) & 4, 0);
  EXPECT_EQ(std::search(png.begin(), png.end(), kTrns.begin(), kTrns.end()), png.end());
  return png;
}

// Every drawn pixel coloured pure green of its lightness, as an editor's Colorize does.
std::vector<uint8_t> RecolouredResave(TRaster32 picture) {
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      uint8_t* p = picture.Pixel(x, y);
      // Transparent pixels stay untouched, so the outline is kept and colours alone differ from
      // the unpacked frame.
      if (p[3] == 0) continue;
      // The plain mean of the channels: 200, 100 and 30 give a green of 110.
      const int lightness = (p[0] + p[1] + p[2]) / 3;
      p[0] = p[2] = 0;
      p[1] = static_cast<uint8_t>(lightness);
    }
  std::vector<uint8_t> png;
  EncodePng(picture, png, true);
  return png;
}

class TPackWarningTest : public testing::Test {
 protected:
  // Unpacks the sample name as hero.was into hero/, and returns the folder.
  std::string Unpack(const std::string& name) {
    // Tests call this repeatedly, so the copy overwrites the sample before it and unpack needs
    // --force. The folder is the same each time: a path from an earlier call now shows the newer
    // sample.
    fs::copy_file(kSamples + "/" + name + ".was", temp_.Path("hero.was"),
                  fs::copy_options::overwrite_existing);
    const std::string folder = temp_.Path("hero");
    const TRunResult run = RunTool({"unpack", "--force", "--out", folder, temp_.Path("hero.was")});
    EXPECT_EQ(run.Status, kExitOk) << run.Err;
    return folder;
  }

  TTempFolder temp_;
};

// Each case spoils one frame of an unpacked sample in its own way and expects pack to succeed,
// with a warning that names that frame.
TEST_F(TPackWarningTest, WhatAnEditorLostIsWarnedOfAndThePackSucceeds) {
  const struct {
    const char* Name;
    std::function<std::vector<uint8_t>(const TRaster32&)> Resave;
    bool Base;
    // The end of the warning, after the file's name and any figures.
    std::string Warning;
  } kCases[] = {
      {"linear iCCP", LinearResave, true,
       ": its colour profile \"GIMP built-in Linear RGB\" is not sRGB: pack takes the samples as "
       "stored, so the colours are not those the editor showed (export the PNG file as 8-bit "
       "sRGB)\n"},
      {"alpha dropped", AlphalessResave, true,
       " pixels that the unpack left transparent are opaque: the editor may have dropped the "
       "alpha channel (export the PNG file with alpha)\n"},
      {"recoloured", RecolouredResave, false,
       " a channel away from their colours on average: for new art, 'wastool pack --grid' makes "
       "a palette of the art's own colours\n"},
      {"recoloured, with --base", RecolouredResave, true,
       " a channel away from their colours on average: for new art, 'wastool pack --grid' makes "
       "a palette of the art's own colours\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Name);
    // A fresh unpack undoes the frame spoiled by the case before.
    const std::string folder = Unpack("gem_8x8");
    const std::string frame = folder + "/hero0003.png";
    WriteWholeFile(frame, c.Resave(ReadPng(frame)));
    std::vector<std::string> args = {"pack", "--force", "-o", temp_.Path("new.was"), folder};
    // Goes in right behind the command's name, giving pack --base hero.was --force and so on.
    if (c.Base) args.insert(args.begin() + 1, {"--base", temp_.Path("hero.was")});
    // Without this, the file of an earlier case would satisfy the check that the sprite was
    // written.
    fs::remove(temp_.Path("new.was"));
    const TRunResult run = RunTool(args);
    EXPECT_EQ(run.Status, kExitOk) << run.Err;
    EXPECT_TRUE(fs::exists(temp_.Path("new.was")));
    // The file is named, and no other.
    const std::size_t at = run.Err.find(c.Warning);
    ASSERT_NE(at, std::string::npos) << run.Err;
    // Searches back from the warning's known end to the start of the same warning, so the name
    // checked next belongs to it and not to another one printed earlier.
    const std::size_t line = run.Err.rfind("wastool: warning: ", at);
    ASSERT_NE(line, std::string::npos) << run.Err;
    EXPECT_TRUE(run.Err.substr(line).starts_with("wastool: warning: " + NativePath(frame) + ": "))
        << run.Err;
    EXPECT_EQ(run.Err.find("hero0002.png"), std::string::npos) << run.Err;
  }

  // Frames for a new sprite too.
  const std::string frame = temp_.Path("frame.png");
  // Unpacking single replaces the gem frames in the folder; the spoiled picture is written
  // elsewhere and packed with no manifest at all.
  WriteWholeFile(frame, LinearResave(ReadPng(Unpack("single") + "/hero0000.png")));
  const TRunResult run =
      RunTool({"pack", "--grid", "1x1", "--key", "1,1", "-o", temp_.Path("grid.was"), frame});
  EXPECT_EQ(run.Status, kExitOk) << run.Err;
  EXPECT_TRUE(run.Err.starts_with("wastool: warning: " + frame +
                                  ": its colour profile \"GIMP built-in Linear RGB\" is not sRGB"))
      << run.Err;
}

TEST_F(TPackWarningTest, EveryLosslessResaveOfTheSamplesIsSilent) {
  // These variants are left out because their samples are not sRGB, which pack is meant to warn
  // of.
  const std::set<std::string> kNotSrgb = {"gamma 1.0", "gamma 0.5", "linear iCCP"};
  for (const char* name : {"gem_8x8", "ring_12", "single"}) {
    const std::string folder = Unpack(name);
    const std::vector<uint8_t> original = ReadBytes(temp_.Path("hero.was"));
    // Read before the loop overwrites the files, so each variant is made from the unpacked pixels
    // and not from the variant before it.
    std::vector<std::pair<std::string, TRaster32>> frames;
    for (const std::string& file : ListFiles(folder, "*.png"))
      frames.emplace_back(folder + "/" + file, ReadPng(folder + "/" + file));
    for (const TPngVariant& variant : EditorVariants()) {
      if (kNotSrgb.contains(variant.Name)) continue;
      SCOPED_TRACE(std::string(name) + ", " + variant.Name);
      for (const auto& [path, picture] : frames)
        WriteWholeFile(path, WriteAsEditor(picture, variant));
      TRunResult run = RunTool(
          {"pack", "--force", "--base", temp_.Path("hero.was"), "-o", temp_.Path("a.was"), folder});
      EXPECT_EQ(run.Status, kExitOk);
      EXPECT_EQ(run.Err, "");
      // With the base given, an unedited picture must lead back to the very bytes of the sample,
      // however the editor stored it.
      EXPECT_EQ(ReadBytes(temp_.Path("a.was")), original);
      // Without the base, silence and success are what is asked; the bytes are not compared.
      run = RunTool({"pack", "--force", "-o", temp_.Path("b.was"), folder});
      EXPECT_EQ(run.Status, kExitOk);
      EXPECT_EQ(run.Err, "");
    }
  }
}

}  // namespace
