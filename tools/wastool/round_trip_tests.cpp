// unpack then pack: the round trip keeps every field and draws the same, --base gives the same
// bytes, edits come back as drawn.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "codecs/image_writers.h"
#include "exchange/export_pixels.h"
#include "exchange/json.h"
#include "fuzz/seeds.h"
#include "platform/output_file.h"
#include "sprite/image_names.h"
#include "sprite/testing/sprite_test_support.h"
#include "sprite/was.h"
#include "tools/wastool/command_support.h"
#include "tools/wastool/testing/wastool_test_support.h"
#include "tools/wastool/tool.h"

using namespace wastool_test;
namespace fs = std::filesystem;

namespace {

std::unique_ptr<TWasFile> Load(const std::string& path) {
  auto document = std::make_unique<TWasFile>();
  document->LoadFromFile(path);
  return document;
}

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
testing::AssertionResult SameImage(const TWasImage& expected, const TWasImage& actual) {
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

TJson ManifestJson(const std::string& folder) {
  const std::vector<uint8_t> text = ReadBytes(folder + "/manifest.json");
  return TJson::parse(text.begin(), text.end());
}

int DrawnPixels(const TRaster32& picture) {
  int count = 0;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) count += picture.Pixel(x, y)[3] != 0;
  return count;
}

void WritePng(const std::string& path, const TRaster32& picture) {
  std::vector<uint8_t> png;
  EncodePng(picture, png);
  WriteWholeFile(path, png);
}

void SetPixel(TRaster32& picture, int x, int y, RGB565 colour, uint8_t alphaByte) {
  const TColor filled = FilledColor(colour);
  const uint8_t bytes[] = {filled.B, filled.G, filled.R, alphaByte};
  std::copy_n(bytes, 4, picture.Pixel(x, y));
}

class TRoundTripTest : public testing::Test {
 protected:
  // Unpacks bytes as name.was into folder name/ and packs it back, with and without --base;
  // checks every property of the round trip.
  void ExpectRoundTrip(const std::string& name, const std::vector<uint8_t>& bytes) {
    SCOPED_TRACE(name);
    const std::string input = temp_.Write(name + ".was", bytes);
    const std::string folder = temp_.Path(name);
    TRunResult run = RunTool({"unpack", "--out", folder, input});
    ASSERT_EQ(run.Status, kExitOk) << run.Err;

    // Every image on one canvas, nothing of it cut off, the common frame as the TGA export.
    const std::unique_ptr<TWasFile> loaded = Load(input);
    const TWasFile& original = *loaded;
    original.ExportTga();
    const TWasHeader& header = original.GetHeader();
    const std::size_t count = original.GetImages().size();
    const TRaster32 first = ReadPng(folder + "/" + PngImageName(name, 0, 0));
    const std::vector<bool> missing = MissingSlots(original);
    const TJson canvas = ManifestJson(folder)["canvas"];
    const int frameX = canvas["frameX"], frameY = canvas["frameY"];
    for (std::size_t i = 0; i < count; ++i) {
      SCOPED_TRACE(i);
      const int sprite = static_cast<int>(i / header.FrameCount);
      const int frame = static_cast<int>(i % header.FrameCount);
      const std::string file = folder + "/" + PngImageName(name, sprite, frame);
      // 8-bit RGBA (IHDR's bit depth and colour type), whatever the colours.
      const std::vector<uint8_t> png = ReadBytes(file);
      ASSERT_GT(png.size(), 25u);
      EXPECT_EQ(png[24], 8);
      EXPECT_EQ(png[25], 6);
      const TRaster32 picture = ReadPng(file);
      ASSERT_EQ(picture.Width(), first.Width());
      ASSERT_EQ(picture.Height(), first.Height());
      const TWasImage& image = original.GetImages()[i];
      const int cells = static_cast<int>(std::count_if(image.Cells.begin(), image.Cells.end(),
                                                       [](TWasCell c) { return c.Alpha != 0; }));
      EXPECT_EQ(DrawnPixels(picture), missing[i] ? 0 : cells);
      if (header.Width > 0 && header.Height > 0) {
        const std::string tga = TgaImageName(temp_.Path(name), sprite, frame);
        EXPECT_TRUE(
            SamePixels(ReadTga(tga), Crop(picture, frameX, frameY, header.Width, header.Height)));
      }
    }

    const std::string packed = temp_.Path(name + ".packed.was");
    run = RunTool({"pack", "-o", packed, folder});
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    EXPECT_TRUE(SameDrawing(original, *Load(packed)));

    // Every colour is in the palette, so error diffusion has nothing to spread.
    const std::string dithered = temp_.Path(name + ".dithered.was");
    run = RunTool({"pack", "--dither", "-o", dithered, folder});
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    EXPECT_TRUE(SameDrawing(original, *Load(dithered)));

    const std::string based = temp_.Path(name + ".based.was");
    run = RunTool({"pack", "--base", input, "-o", based, folder});
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    EXPECT_EQ(ReadBytes(based), bytes);
  }

  TTempFolder temp_;
};

TEST_F(TRoundTripTest, KeepsEveryFieldDrawsTheSameAndWithTheBaseGivesTheSameBytes) {
  TWasSource extra = SampleSource();
  extra.Header = MakeWasHeader(2, 3, 16, 12, 8, 10, 5);
  extra.ExtraHeader = {1, 2, 3, 0xFE, 0xFF};
  // Images without pixels of sizes beyond the frame: zero wide and tall, wide and no rows, and
  // a negative width without rows.
  TWasSource empty = SampleSource();
  empty.Header = MakeWasHeader(1, 4, 3, 3, 1, 1);
  empty.Images = {TWasImage{0, 0, 0, 5, {}}, TWasImage{0, 0, 7, 0, {}}, TWasImage{2, 2, -4, 0, {}},
                  TWasImage{1, 1, 3, 3, std::vector<TWasCell>(9)}};
  ExpectRoundTrip("sample", EncodeWas(SampleSource()));
  ExpectRoundTrip("extra", EncodeWas(extra));
  ExpectRoundTrip("empty", EncodeWas(empty));
  for (const char* sample : {"gem_8x8", "single", "ring_12"})
    ExpectRoundTrip(sample, ReadBytes(std::string(WASTOOL_SAMPLES_DIR) + "/" + sample + ".was"));
  int valid = 0;
  for (const auto& [name, bytes] : WasSeeds()) {
    TWasFile document;
    try {
      document.LoadFromMemory(bytes, name);
    } catch (const Exception&) {
      continue;
    }
    ++valid;
    ExpectRoundTrip("seed_" + name, bytes);
  }
  EXPECT_GE(valid, 6);
}

TEST_F(TRoundTripTest, WhatPackWritesUnpacksAgainAndAWideCanvasUnpacks) {
  // A canvas more than a million pixels wide, which libpng writes only when told it may.
  TWasSource wide = SampleSource();
  wide.Header = MakeWasHeader(1, 1, 3, 3, 1, 1);
  wide.Images = {TWasImage{1311804, 0, 1, 1, {TWasCell{32, 2}}}};
  const std::string wideInput = temp_.Write("wide.was", EncodeWas(wide));
  TRunResult run = RunTool({"unpack", "--out", temp_.Path("wide"), wideInput});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  run = RunTool(
      {"pack", "--base", wideInput, "-o", temp_.Path("wide_packed.was"), temp_.Path("wide")});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  EXPECT_EQ(ReadBytes(temp_.Path("wide_packed.was")), ReadBytes(wideInput));

  const std::string input = temp_.Write("far.was", EncodeWas(SampleSource()));
  const std::string folder = temp_.Path("far");
  ASSERT_EQ(RunTool({"unpack", "--out", folder, input}).Status, kExitOk);
  TJson manifest = ManifestJson(folder);
  manifest["images"][0]["keyX"] = 2147483647;
  WriteText(folder + "/manifest.json", JsonText(manifest));
  run = RunTool({"pack", "-o", temp_.Path("far_packed.was"), folder});
  EXPECT_EQ(run.Status, kExitFailure);
  EXPECT_NE(run.Err.find("the packed file could not be unpacked again: the canvas of every image "
                         "is too large"),
            std::string::npos)
      << run.Err;
  EXPECT_FALSE(fs::exists(temp_.Path("far_packed.was")));
}

TEST_F(TRoundTripTest, ImagesWhoseNamesWouldCoincideAreRefusedBeforeAnythingIsWritten) {
  // Sprite 1 frame 1000 and sprite 17 (11 in hexadecimal) frame 0 are both named 11000.
  TWasSource source;
  source.Header = MakeWasHeader(18, 1001, 4, 4, 0, 0);
  source.Images.resize(18 * 1001);
  const std::string input = WriteSprite(temp_.Path("many.was"), source);
  const TRunResult run = RunTool({"unpack", "--out", temp_.Path("many"), input});
  EXPECT_EQ(run.Status, kExitFailure);
  EXPECT_EQ(run.Err, input + ": images 2001 and 17017 would both be named many11000.png\n");
  EXPECT_FALSE(fs::exists(temp_.Path("many")));
}

TEST_F(TRoundTripTest, ACanvasTooLargeToWriteIsRefusedBeforeAnythingIsWritten) {
  TWasSource source = FramesSource(2);
  source.Images[0]->KeyX = -20000;
  source.Images[1]->KeyY = -20000;
  const std::string input = WriteSprite(temp_.Path("far.was"), source);
  const TRunResult run = RunTool({"unpack", "--out", temp_.Path("far"), input});
  EXPECT_EQ(run.Status, kExitFailure);
  EXPECT_EQ(run.Err, input + ": the canvas of every image is too large (20006 x 20004 pixels)\n");
  EXPECT_FALSE(fs::exists(temp_.Path("far")));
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

TEST_F(TRoundTripTest, EditedPixelsComeBackAsDrawnAndTheRestKeepsItsCellsAndRecords) {
  const TWasSource source = EditSource();
  const std::vector<uint8_t> bytes = EncodeWas(source);
  const std::string input = temp_.Write("edit.was", bytes);
  const std::string folder = temp_.Path("edit");
  ASSERT_EQ(RunTool({"unpack", "--out", folder, input}).Status, kExitOk);

  // Image 0 lies at (1, 1) on the 8 x 8 canvas; one pixel is drawn beyond it, at (0, 0).
  const std::string first = folder + "/edit0000.png";
  TRaster32 edited = ReadPng(first);
  SetPixel(edited, 1, 1, source.Palette[6], 255);
  SetPixel(edited, 2, 1, source.Palette[7], ExportedAlpha(12));
  SetPixel(edited, 3, 1, 0, 0);
  SetPixel(edited, 0, 0, source.Palette[2], 255);
  WritePng(first, edited);
  // The missing image gets two pixels.
  const std::string third = folder + "/edit0002.png";
  TRaster32 drawn = ReadPng(third);
  SetPixel(drawn, 5, 6, source.Palette[9], 255);
  SetPixel(drawn, 6, 7, source.Palette[8], ExportedAlpha(1));
  WritePng(third, drawn);

  const std::string based = temp_.Path("based.was");
  TRunResult run = RunTool({"pack", "--base", input, "-o", based, folder});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  const std::unique_ptr<TWasFile> result = Load(based);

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
  EXPECT_TRUE(SameImage(expected, result->GetImages()[0]));
  EXPECT_TRUE(
      SameImage(TWasImage{-1, -2, 2, 2, {{32, 9}, {}, {}, {1, 8}}}, result->GetImages()[2]));
  // Image 1 keeps its record between the new records of the images that changed; nothing of the
  // old record of image 0 is left.
  EXPECT_EQ(ReadBytes(based),
            EncodeWas({source.Header,
                       {},
                       source.Palette,
                       {result->GetImages()[0], source.Images[1], result->GetImages()[2]}}));

  // What was drawn is what an unpack of the result shows.
  ASSERT_EQ(RunTool({"unpack", "--out", temp_.Path("again"), based}).Status, kExitOk);
  EXPECT_TRUE(SamePixels(edited, ReadPng(temp_.Path("again/based0000.png"))));
  EXPECT_TRUE(SamePixels(drawn, ReadPng(temp_.Path("again/based0002.png"))));

  // Without the base every pixel takes the first entry of its colour, and draws the same.
  const std::string plain = temp_.Path("plain.was");
  run = RunTool({"pack", "-o", plain, folder});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  const std::unique_ptr<TWasFile> unbased = Load(plain);
  const TWasImage& image = unbased->GetImages()[0];
  EXPECT_EQ(image.Cells[2 * 7 + 2], (TWasCell{32, 3}));  // was index 10
  EXPECT_EQ(image.Cells[1 * 7 + 4], (TWasCell{0, 0}));   // was the stray index 7
  for (std::size_t i = 0; i < expected.Cells.size(); ++i)
    EXPECT_EQ(ExportedPixel(expected.Cells[i], source.Palette),
              ExportedPixel(image.Cells[i], source.Palette))
        << i;
}

TEST_F(TRoundTripTest, HeaderAndKeyPointEditsKeepEveryUneditedCell) {
  const TWasSource source = EditSource();
  const std::string input = temp_.Write("keys.was", EncodeWas(source));
  const struct {
    const char* Object;
    const char* Field;
    int Change;
  } kEdits[] = {{"header", "keyX", 1},   {"header", "keyY", -2}, {"header", "width", -2},
                {"header", "height", 3}, {"image", "keyX", 3},   {"image", "keyY", -1}};
  for (const auto& edit : kEdits) {
    SCOPED_TRACE(std::string(edit.Object) + "." + edit.Field);
    const std::string folder = temp_.Path(std::string("keys_") + edit.Object + edit.Field);
    ASSERT_EQ(RunTool({"unpack", "--out", folder, input}).Status, kExitOk);
    TJson manifest = ManifestJson(folder);
    TJson& field = std::string(edit.Object) == "image" ? manifest["images"][0][edit.Field]
                                                       : manifest[edit.Object][edit.Field];
    field = field.get<int>() + edit.Change;
    WriteText(folder + "/manifest.json", JsonText(manifest));
    const std::string packed = folder + ".was";
    const TRunResult run = RunTool({"pack", "--base", input, "-o", packed, folder});
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    const std::unique_ptr<TWasFile> result = Load(packed);
    for (std::size_t i = 0; i < 2; ++i)
      EXPECT_EQ(result->GetImages()[i].Cells, source.Images[i]->Cells) << i;
  }
}

TEST_F(TRoundTripTest, DitherSpreadsAColourThePaletteLacksOverTheEntriesAroundIt) {
  TWasSource source;
  source.Header = MakeWasHeader(1, 1, 16, 16, 0, 0);
  for (int i = 0; i < 256; ++i) source.Palette[i] = MakeRgb565(i / 8, i / 4, i / 8);
  source.Images = {TWasImage{0, 0, 16, 16, std::vector<TWasCell>(256, TWasCell{32, 0})}};
  const std::string input = WriteSprite(temp_.Path("grey.was"), source);
  const std::string folder = temp_.Path("grey");
  ASSERT_EQ(RunTool({"unpack", "--out", folder, input}).Status, kExitOk);
  // A grey halfway between two entries' greys (66 and 74 in every channel).
  TRaster32 picture(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      std::copy_n(std::array<uint8_t, 4>{70, 70, 70, 255}.data(), 4, picture.Pixel(x, y));
  WritePng(folder + "/grey0000.png", picture);

  double mean[2] = {};
  for (const bool dither : {false, true}) {
    SCOPED_TRACE(dither);
    const std::string out = temp_.Path(dither ? "dithered.was" : "nearest.was");
    std::vector<std::string> args = {"pack", "-o", out, folder};
    if (dither) args.push_back("--dither");
    const TRunResult run = RunTool(args);
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    const std::unique_ptr<TWasFile> packed = Load(out);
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
TEST(EditorRoundTripTest, AFrameSavedAsAnEditorSavesItPacksBackUnchanged) {
  TTempFolder temp;
  const std::string sprite = WriteSprite(temp.Path("hero.was"), SampleSource());
  const std::string folder = temp.Path("hero");
  ASSERT_EQ(RunTool({"unpack", "--out", folder, sprite}).Status, 0);
  for (const std::string name : {"hero0000.png", "hero1002.png"}) {
    const TRaster32 frame = ReadPng(folder + "/" + name);
    for (const TPngVariant& variant : EditorVariants()) {
      SCOPED_TRACE(name + ", " + variant.Name);
      const std::vector<uint8_t> png = WriteAsEditor(frame, variant);
      WriteText(folder + "/" + name, std::string(png.begin(), png.end()));
      const std::string out = temp.Path("out.was");
      const TRunResult run = RunTool({"pack", "--force", "--base", sprite, "-o", out, folder});
      ASSERT_EQ(run.Status, 0) << run.Err;
      EXPECT_EQ(ReadBytes(out), ReadBytes(sprite));
    }
  }
}

}  // namespace
