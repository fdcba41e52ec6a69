// unpack then pack through the commands: the files hold what the exchange makes of the sprite
// and its pictures, and the sprites it refuses fail with its message, nothing written.

#include <gtest/gtest.h>

#include <filesystem>

#include "exchange/json.h"
#include "exchange/manifest.h"
#include "exchange/testing/unpack_pack.h"
#include "exchange/unpack.h"
#include "fuzz/seeds.h"
#include "platform/testing/error_message.h"
#include "sprite/image_names.h"
#include "sprite/was.h"
#include "sprite/was_encoder.h"
#include "tools/wastool/testing/wastool_test_support.h"
#include "tools/wastool/tool.h"

using namespace wastool_test;
namespace fs = std::filesystem;

namespace {

TJson ManifestJson(const std::string& folder) {
  return TJson::parse(ReadText(folder + "/manifest.json"));
}

class TRoundTripTest : public testing::Test {
 protected:
  // Unpacks bytes as name.was into folder name/ and packs it back, with and without --base and
  // with --dither; checks every file against what the exchange makes.
  void ExpectRoundTripFiles(const std::string& name, const std::vector<uint8_t>& bytes) {
    SCOPED_TRACE(name);
    const std::string input = temp_.Write(name + ".was", bytes);
    const std::string folder = temp_.Path(name);
    TRunResult run = RunTool({"unpack", "--out", folder, input});
    ASSERT_EQ(run.Status, kExitOk) << run.Err;

    // The expected values are computed in this process from the same input file with the
    // exchange's own functions. The test therefore shows that the commands agree with the
    // exchange, not that the exchange itself is right.
    TWasFile original;
    original.LoadFromFile(input);
    const TWasHeader& header = original.GetHeader();
    const TManifest manifest = ManifestOf(original, name);
    EXPECT_EQ(ReadText(folder + "/manifest.json"), ManifestText(manifest));
    const std::vector<TRaster32> pictures = UnpackedPictures(original, manifest);
    // The first picture sets the size that every later one must have, since the pictures unpacked
    // from one sprite file share one canvas size.
    const TRaster32 first = ReadPng(folder + "/" + PngImageName(name, 0, 0));
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      SCOPED_TRACE(i);
      // Pictures lie sprite by sprite: with 4 frames to a sprite, index 6 is sprite 1, frame 2.
      const int sprite = static_cast<int>(i / header.FrameCount);
      const int frame = static_cast<int>(i % header.FrameCount);
      const std::string file = folder + "/" + PngImageName(name, sprite, frame);
      // 8-bit RGBA (IHDR's bit depth and colour type), whatever the colours.
      const std::vector<uint8_t> png = ReadBytes(file);
      // In a PNG file 8 bytes of signature, 8 of chunk length and type, and 8 of width and height
      // come before the bit depth at offset 24 and the colour type at 25. The file needs at least
      // 26 bytes before either may be read.
      ASSERT_GT(png.size(), 25u);
      EXPECT_EQ(png[24], 8);
      EXPECT_EQ(png[25], 6);
      const TRaster32 picture = ReadPng(file);
      ASSERT_EQ(picture.Width(), first.Width());
      ASSERT_EQ(picture.Height(), first.Height());
      EXPECT_TRUE(SamePixels(pictures[i], picture));
    }

    const std::string packed = temp_.Path(name + ".packed.was");
    run = RunTool({"pack", "-o", packed, folder});
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    // The expected bytes come from the pictures computed above, not from the PNG files, so a pixel
    // lost in writing or reading a PNG would show here too.
    EXPECT_EQ(ReadBytes(packed), Packed(manifest, pictures));

    const std::string dithered = temp_.Path(name + ".dithered.was");
    run = RunTool({"pack", "--dither", "-o", dithered, folder});
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    // The null pointer says that there is no base, so this run differs from the one before in
    // dithering alone.
    EXPECT_EQ(ReadBytes(dithered), Packed(manifest, pictures, nullptr, true));

    const std::string based = temp_.Path(name + ".based.was");
    run = RunTool({"pack", "--base", input, "-o", based, folder});
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    EXPECT_EQ(ReadBytes(based), Packed(manifest, pictures, &original));
  }

  TTempFolder temp_;
};

TEST_F(TRoundTripTest, UnpackAndPackWriteWhatTheExchangeMakes) {
  for (const auto& [name, bytes] : RoundTripSprites(WASTOOL_SAMPLES_DIR))
    ExpectRoundTripFiles(name, bytes);
  const std::vector<TNamedSprite> seeds = LoadableSprites(WasSeeds());
  // A lower bound on the count keeps the loop below from passing because it had next to nothing to
  // run.
  EXPECT_GE(seeds.size(), 6u);
  // Samples and seeds unpack into the same temporary folder; the prefix keeps a seed's files apart
  // from those of a sample with the same name.
  for (const auto& [name, bytes] : seeds) ExpectRoundTripFiles("seed_" + name, bytes);
}

TEST_F(TRoundTripTest, WhatPackWritesUnpacksAgainAndAWideCanvasUnpacks) {
  // A canvas more than a million pixels wide, which libpng writes only when told it may.
  TWasSource wide = SampleSource();
  wide.Header = MakeWasHeader(1, 1, 3, 3, 1, 1);
  // The image itself is one cell. Its far position is what stretches the canvas, so the sprite
  // file stays small.
  wide.Images = {TWasImage{1311804, 0, 1, 1, {TWasCell{32, 2}}}};
  const std::string wideInput = temp_.Write("wide.was", EncodeWas(wide));
  TRunResult run = RunTool({"unpack", "--out", temp_.Path("wide"), wideInput});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  run = RunTool(
      {"pack", "--base", wideInput, "-o", temp_.Path("wide_packed.was"), temp_.Path("wide")});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  // With the sprite as its own base, the packed file must equal the input byte for byte, which
  // asks more than agreement with the exchange.
  EXPECT_EQ(ReadBytes(temp_.Path("wide_packed.was")), ReadBytes(wideInput));

  const std::vector<uint8_t> bytes = EncodeWas(SampleSource());
  const std::string input = temp_.Write("far.was", bytes);
  const std::string folder = temp_.Path("far");
  ASSERT_EQ(RunTool({"unpack", "--out", folder, input}).Status, kExitOk);
  TJson manifest = ManifestJson(folder);
  // This is the largest 32-bit signed integer: the manifest remains well-formed JSON, but no
  // sprite can be packed from it.
  manifest["images"][0]["keyX"] = 2147483647;
  WriteText(folder + "/manifest.json", JsonText(manifest));
  run = RunTool({"pack", "-o", temp_.Path("far_packed.was"), folder});
  EXPECT_EQ(run.Status, kExitFailure);
  // In the exchange's words.
  const auto original = Loaded(bytes);
  // The expected message is not spelled out here: the exchange gets the edited manifest and the
  // same pictures directly, and what it raises is compared with the command's output. An empty
  // message would mean that it raised nothing.
  const std::string error = MessageOf([&] {
    Packed(ReadManifestFile(folder + "/manifest.json"),
           UnpackedPictures(*original, ManifestOf(*original, "far")));
  });
  ASSERT_FALSE(error.empty()) << "the exchange packs it";
  // A failed pack is reported under the tool's name, while a failed unpack is reported under the
  // path of its input, as ExpectUnpackRefused checks.
  EXPECT_EQ(run.Err, "wastool: " + error + "\n");
  EXPECT_FALSE(fs::exists(temp_.Path("far_packed.was")));
}

// Unpack of a sprite whose manifest cannot be made fails in the exchange's words and leaves no
// folder.
void ExpectUnpackRefused(const TTempFolder& temp, const std::string& name,
                         const TWasSource& source) {
  const std::string input = WriteSprite(temp.Path(name + ".was"), source);
  const auto document = Loaded(EncodeWas(source));
  const std::string error = MessageOf([&] { ManifestOf(*document, name); });
  ASSERT_FALSE(error.empty()) << "the exchange makes the manifest";
  const TRunResult run = RunTool({"unpack", "--out", temp.Path(name), input});
  EXPECT_EQ(run.Status, kExitFailure);
  EXPECT_EQ(run.Err, input + ": " + error + "\n");
  // Not even an empty folder may remain, so the manifest has to be made before the folder is.
  EXPECT_FALSE(fs::exists(temp.Path(name)));
}

TEST_F(TRoundTripTest, ImagesWhoseNamesWouldCoincideAreRefusedBeforeAnythingIsWritten) {
  ExpectUnpackRefused(temp_, "many", ClashingNamesSource());
}

TEST_F(TRoundTripTest, ACanvasTooLargeToWriteIsRefusedBeforeAnythingIsWritten) {
  ExpectUnpackRefused(temp_, "far", OversizedCanvasSource());
}

}  // namespace
