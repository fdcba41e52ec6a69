// unpack then pack: the round trip keeps every field and draws the same, over the base it gives
// the same bytes, and edits come back as drawn.

#include "exchange/pack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "codecs/png_reader.h"
#include "codecs/testing/png_test_support.h"
#include "exchange/export_pixels.h"
#include "exchange/json.h"
#include "exchange/manifest.h"
#include "exchange/testing/exchange_test_support.h"
#include "exchange/testing/unpack_pack.h"
#include "exchange/unpack.h"
#include "fuzz/seeds.h"
#include "platform/testing/error_message.h"
#include "sprite/image_names.h"
#include "sprite/testing/sprite_test_support.h"
#include "sprite/testing/tga_reader.h"
#include "sprite/was.h"
#include "sprite/was_encoder.h"

using namespace exchange_test;

namespace {

// The same header, extra bytes, palette, missing slots, key points and sizes, and every cell
// drawn the same: the same coverage and, where drawn, the same colour.
testing::AssertionResult SameDrawing(const TWasFile& expected, const TWasFile& actual) {
  if (!(expected.GetHeader() == actual.GetHeader())) return testing::AssertionFailure() << "header";
  if (expected.GetExtraHeader() != actual.GetExtraHeader())
    return testing::AssertionFailure() << "extra header bytes";
  TPalette a, b;
  expected.GetPalette(a);
  actual.GetPalette(b);
  if (a != b) return testing::AssertionFailure() << "palette";
  if (MissingSlots(expected) != MissingSlots(actual))
    return testing::AssertionFailure() << "missing slots";
  for (std::size_t i = 0; i < expected.GetImages().size(); ++i) {
    const TWasImage& e = expected.GetImages()[i];
    const TWasImage& g = actual.GetImages()[i];
    if (e.KeyX != g.KeyX || e.KeyY != g.KeyY || e.Width != g.Width || e.Height != g.Height)
      return testing::AssertionFailure() << "image " << i << ": key point or size";
    for (std::size_t k = 0; k < e.Cells.size(); ++k)
      if (ExportedPixel(e.Cells[k], a) != ExportedPixel(g.Cells[k], b))
        return testing::AssertionFailure() << "image " << i << " cell " << k;
  }
  return testing::AssertionSuccess();
}

// Names the key point, or the size or first cell that differs.
testing::AssertionResult SameKeyAndCells(const TWasImage& expected, const TWasImage& actual) {
  if (expected.KeyX != actual.KeyX || expected.KeyY != actual.KeyY)
    return testing::AssertionFailure()
           << "key point (" << actual.KeyX << ", " << actual.KeyY << "), expected ("
           << expected.KeyX << ", " << expected.KeyY << ")";
  return sprite_test::SameCells(expected, actual);
}

// The part of picture at (x, y) of size.
TRaster32 Crop(const TRaster32& picture, int x, int y, int width, int height) {
  TRaster32 part(width, height);
  for (int row = 0; row < height; ++row)
    std::copy_n(picture.Pixel(x, y + row), 4 * width, part.ScanLine(row));
  return part;
}

int DrawnPixels(const TRaster32& picture) {
  int count = 0;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) count += picture.Pixel(x, y)[3] != 0;
  return count;
}

// manifest with its fields changed by edit in its text, read back as pack reads its file.
TManifest EditedManifest(const TManifest& manifest, const std::function<void(TJson&)>& edit) {
  TJson json = TJson::parse(ManifestText(manifest));
  edit(json);
  return ReadManifest(JsonText(json), "manifest.json");
}

class TUnpackPackTest : public testing::Test {
 protected:
  // Unpacks bytes as name.was and packs it back, with and without the base and with dither;
  // checks every property of the round trip.
  void ExpectRoundTrip(const std::string& name, const std::vector<uint8_t>& bytes) {
    SCOPED_TRACE(name);
    const std::string input = temp_.Write(name + ".was", bytes);
    TWasFile original;
    original.LoadFromFile(input);
    original.ExportTga();
    const TWasHeader& header = original.GetHeader();
    const TManifest manifest = ManifestOf(original, name);
    // Written and read back, the manifest keeps every field.
    const TManifest read = ReadManifest(ManifestText(manifest), name + "/manifest.json");
    EXPECT_EQ(read, manifest);

    // Every image on one canvas, nothing of it cut off, the common frame as the TGA export.
    const std::vector<TRaster32> pictures = UnpackedPictures(original, manifest);
    const std::vector<bool> missing = MissingSlots(original);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      SCOPED_TRACE(i);
      const int sprite = static_cast<int>(i / header.FrameCount);
      const int frame = static_cast<int>(i % header.FrameCount);
      EXPECT_EQ(manifest.Images[i].File, PngImageName(name, sprite, frame));
      const TWasImage& image = original.GetImages()[i];
      const int cells = static_cast<int>(std::count_if(image.Cells.begin(), image.Cells.end(),
                                                       [](TWasCell c) { return c.Alpha != 0; }));
      EXPECT_EQ(DrawnPixels(pictures[i]), missing[i] ? 0 : cells);
      if (header.Width > 0 && header.Height > 0) {
        const std::string tga = TgaImageName(temp_.Path(name), sprite, frame);
        EXPECT_TRUE(SamePixels(
            sprite_test::ReadTga(tga),
            Crop(pictures[i], manifest.FrameX, manifest.FrameY, header.Width, header.Height)));
      }
    }

    EXPECT_TRUE(SameDrawing(original, *Loaded(Packed(read, pictures))));
    // Every colour is in the palette, so error diffusion has nothing to spread.
    EXPECT_TRUE(SameDrawing(original, *Loaded(Packed(read, pictures, nullptr, true))));
    EXPECT_EQ(Packed(read, pictures, &original), bytes);
  }

  TTempFolder temp_;
};

TEST_F(TUnpackPackTest, KeepsEveryFieldDrawsTheSameAndWithTheBaseGivesTheSameBytes) {
  for (const auto& [name, bytes] : RoundTripSprites(EXCHANGE_SAMPLES_DIR))
    ExpectRoundTrip(name, bytes);
  const std::vector<TNamedSprite> seeds = LoadableSprites(WasSeeds());
  EXPECT_GE(seeds.size(), 6u);
  for (const auto& [name, bytes] : seeds) ExpectRoundTrip("seed_" + name, bytes);
}

TEST_F(TUnpackPackTest, WhatPackMakesMustUnpackAgain) {
  const auto document = Loaded(EncodeWas(SampleSource()));
  const TManifest manifest = ManifestOf(*document, "far");
  const TManifest far =
      EditedManifest(manifest, [](TJson& json) { json["images"][0]["keyX"] = 2147483647; });
  const std::string message =
      MessageOf([&] { Packed(far, UnpackedPictures(*document, manifest)); });
  EXPECT_NE(message.find("the packed file could not be unpacked again: the canvas of every image "
                         "is too large"),
            std::string::npos)
      << message;
}

// 1 sprite of 3 frames on an 8 x 8 frame keyed at (4, 4). Entry 10 repeats entry 3; image 0 uses
// both, partial cells and a transparent cell with a stray index; image 2 is missing.
TWasSource EditSource() {
  TWasSource source;
  source.Header = MakeWasHeader(1, 3, 8, 8, 4, 4);
  for (int i = 0; i < 16; ++i)
    source.Palette[i] = static_cast<RGB565>(0x0841 * i + 0x1000 * (i % 3));
  source.Palette[10] = source.Palette[3];
  TWasImage image{3, 3, 6, 5, {}};
  const TWasCell kinds[] = {{32, 10}, {32, 3}, {12, 5}, {0, 7}, {0, 0}, {32, 4}, {20, 10}};
  for (int i = 0; i < 30; ++i) image.Cells.push_back(kinds[i % 7]);
  source.Images = {image, TWasImage{2, 2, 4, 4, std::vector<TWasCell>(16, TWasCell{32, 1})},
                   std::nullopt};
  return source;
}

TEST_F(TUnpackPackTest, EditedPixelsComeBackAsDrawnAndTheRestKeepsItsCellsAndRecords) {
  const TWasSource source = EditSource();
  const auto input = Loaded(EncodeWas(source));
  const TManifest manifest = ManifestOf(*input, "edit");
  std::vector<TRaster32> pictures = UnpackedPictures(*input, manifest);

  // Image 0 lies at (1, 1) on the 8 x 8 canvas; one pixel is drawn beyond it, at (0, 0).
  TRaster32& edited = pictures[0];
  PaintPixel(edited, 1, 1, source.Palette[6], 255);
  PaintPixel(edited, 2, 1, source.Palette[7], ExportedAlpha(12));
  PaintPixel(edited, 3, 1, 0, 0);
  PaintPixel(edited, 0, 0, source.Palette[2], 255);
  // The missing image gets two pixels.
  TRaster32& drawn = pictures[2];
  PaintPixel(drawn, 5, 6, source.Palette[9], 255);
  PaintPixel(drawn, 6, 7, source.Palette[8], ExportedAlpha(1));

  const std::vector<uint8_t> based = Packed(manifest, pictures, input.get());
  const auto result = Loaded(based);

  // Grown by a row and a column, its key point following; unchanged cells kept, index 10 and
  // the stray index too.
  TWasImage expected{4, 4, 7, 6, std::vector<TWasCell>(42)};
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x)
      expected.Cells[(y + 1) * 7 + x + 1] = source.Images[0]->Cells[y * 6 + x];
  expected.Cells[0] = {32, 2};
  expected.Cells[8] = {32, 6};
  expected.Cells[9] = {12, 7};
  expected.Cells[10] = {0, 0};
  EXPECT_TRUE(SameKeyAndCells(expected, result->GetImages()[0]));
  EXPECT_TRUE(
      SameKeyAndCells(TWasImage{-1, -2, 2, 2, {{32, 9}, {}, {}, {1, 8}}}, result->GetImages()[2]));
  // Image 1 keeps its record between the new records of the images that changed; nothing of the
  // old record of image 0 is left.
  EXPECT_EQ(based, EncodeWas({source.Header,
                              {},
                              source.Palette,
                              {result->GetImages()[0], source.Images[1], result->GetImages()[2]}}));

  // What was drawn is what an unpack of the result shows.
  const TManifest again = ManifestOf(*result, "based");
  EXPECT_TRUE(SamePixels(edited, UnpackedPicture(*result, again, 0)));
  EXPECT_TRUE(SamePixels(drawn, UnpackedPicture(*result, again, 2)));

  // Without the base every pixel takes the entry the manifest records the image drawing its
  // colour with at its coverage: index 10 at 20, where the image uses only 10, and index 3 at
  // 32, where it uses 3 and 10 alike. From a version 1 manifest, which records none, the first
  // entry of its colour. Either draws the same.
  const struct {
    const char* Name;
    TManifest Manifest;
    uint8_t Partial;
  } unbasedCases[] = {{"recorded", manifest, 10}, {"version 1", WithoutEntries(manifest), 3}};
  for (const auto& c : unbasedCases) {
    SCOPED_TRACE(c.Name);
    const auto unbased = Loaded(Packed(c.Manifest, pictures));
    const TWasImage& image = unbased->GetImages()[0];
    EXPECT_EQ(image.Cells[2 * 7 + 2], (TWasCell{32, 3}));          // was index 10
    EXPECT_EQ(image.Cells[2 * 7 + 1], (TWasCell{20, c.Partial}));  // was index 10
    EXPECT_EQ(image.Cells[1 * 7 + 4], (TWasCell{0, 0}));           // was the stray index 7
    for (std::size_t i = 0; i < expected.Cells.size(); ++i)
      EXPECT_EQ(ExportedPixel(expected.Cells[i], source.Palette),
                ExportedPixel(image.Cells[i], source.Palette))
          << i;
  }
}

TEST_F(TUnpackPackTest, HeaderAndKeyPointEditsKeepEveryUneditedCell) {
  const TWasSource source = EditSource();
  const auto input = Loaded(EncodeWas(source));
  const TManifest manifest = ManifestOf(*input, "keys");
  const std::vector<TRaster32> pictures = UnpackedPictures(*input, manifest);
  const struct {
    const char* Object;
    const char* Field;
    int Change;
  } kEdits[] = {{"header", "keyX", 1},   {"header", "keyY", -2}, {"header", "width", -2},
                {"header", "height", 3}, {"image", "keyX", 3},   {"image", "keyY", -1}};
  for (const auto& edit : kEdits) {
    SCOPED_TRACE(std::string(edit.Object) + "." + edit.Field);
    const TManifest edited = EditedManifest(manifest, [&](TJson& json) {
      TJson& field = std::string(edit.Object) == "image" ? json["images"][0][edit.Field]
                                                         : json[edit.Object][edit.Field];
      field = field.get<int>() + edit.Change;
    });
    const auto result = Loaded(Packed(edited, pictures, input.get()));
    for (std::size_t i = 0; i < 2; ++i)
      EXPECT_EQ(result->GetImages()[i].Cells, source.Images[i]->Cells) << i;
  }
}

TEST_F(TUnpackPackTest, DitherSpreadsAColourThePaletteLacksOverTheEntriesAroundIt) {
  TWasSource source;
  source.Header = MakeWasHeader(1, 1, 16, 16, 0, 0);
  for (int i = 0; i < 256; ++i) source.Palette[i] = MakeRgb565(i / 8, i / 4, i / 8);
  source.Images = {TWasImage{0, 0, 16, 16, std::vector<TWasCell>(256, TWasCell{32, 0})}};
  const auto input = Loaded(EncodeWas(source));
  const TManifest manifest = ManifestOf(*input, "grey");
  // A grey halfway between two entries' greys (66 and 74 in every channel).
  TRaster32 picture(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      std::copy_n(std::array<uint8_t, 4>{70, 70, 70, 255}.data(), 4, picture.Pixel(x, y));

  double mean[2] = {};
  for (const bool dither : {false, true}) {
    SCOPED_TRACE(dither);
    const auto packed = Loaded(Packed(manifest, {picture}, nullptr, dither));
    std::set<int> indices;
    for (const TWasCell cell : packed->GetImages()[0].Cells) {
      EXPECT_EQ(cell.Alpha, 32);
      indices.insert(cell.Index);
      mean[dither] += FilledColor(source.Palette[cell.Index]).G / 256.0;
    }
    EXPECT_EQ(indices.size() > 1, dither);
  }
  EXPECT_LT(std::abs(mean[true] - 70), std::abs(mean[false] - 70));
}

// Frames written the way the editors write them pack back into exactly the unpacked file.
TEST_F(TUnpackPackTest, AFrameSavedAsAnEditorSavesItPacksBackUnchanged) {
  const std::vector<uint8_t> bytes = EncodeWas(SampleSource());
  const auto sprite = Loaded(bytes);
  const TManifest manifest = ManifestOf(*sprite, "hero");
  std::vector<TRaster32> pictures = UnpackedPictures(*sprite, manifest);
  // hero0000.png and hero1002.png.
  for (const int number : {0, 5}) {
    const std::string& name = manifest.Images[number].File;
    const TRaster32 frame = pictures[number];
    for (const codecs_test::TPngVariant& variant : codecs_test::EditorVariants()) {
      SCOPED_TRACE(name + ", " + variant.Name);
      pictures[number] = DecodePng(codecs_test::WriteAsEditor(frame, variant), name,
                                   TImageSize{manifest.CanvasWidth, manifest.CanvasHeight});
      EXPECT_EQ(Packed(manifest, pictures, sprite.get()), bytes);
    }
  }
}

}  // namespace
