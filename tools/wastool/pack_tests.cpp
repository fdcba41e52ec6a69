// pack of new sprites from frames, and every bad input refused with nothing written.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "codecs/image_writers.h"
#include "exchange/export_pixels.h"
#include "exchange/json.h"
#include "exchange/new_sprite.h"
#include "exchange/palette_match.h"
#include "platform/byte_writer.h"
#include "platform/output_file.h"
#include "platform/testing/native_path.h"
#include "platform/testing/posix_files.h"
#include "platform/testing/system_promises.h"
#include "sprite/image_names.h"
#include "sprite/testing/sprite_test_support.h"
#include "sprite/was.h"
#include "sprite/was_codes.h"
#include "tools/wastool/command_support.h"
#include "tools/wastool/testing/wastool_test_support.h"
#include "tools/wastool/tool.h"

using namespace wastool_test;
namespace fs = std::filesystem;

namespace {

void WritePng(const std::string& path, const TRaster32& picture) {
  std::vector<uint8_t> png;
  EncodePng(picture, png);
  WriteWholeFile(path, png);
}

// A frame of width x height whose pixels are of the kind the export writes, from at most 200
// colour words: every alpha byte of the export, transparent pixels all zero, and a transparent
// border.
TRaster32 ExportKindFrame(int width, int height, int seed) {
  TRaster32 frame(width, height);
  // Drawing starts two columns in from the sides and one row in from the top and bottom. For a 12
  // x 9 frame that leaves columns 2 to 9 and rows 1 to 7, the cut that the exactness test expects.
  for (int y = 1; y < height - 1; ++y)
    for (int x = 2; x < width - 2; ++x) {
      const int k = x * 7 + y * 13 + seed * 31;
      // k % 33 lies from 0 to 32, the range of a cell's coverage. Every third k is made
      // transparent on purpose, and skipping it below leaves the raster's own zero bytes in place.
      // For x = 3, y = 1 and seed 0, k is 21 + 13 = 34 and the coverage is 1.
      const uint8_t alpha = static_cast<uint8_t>(k % 3 == 0 ? 0 : k % 33);
      if (alpha == 0) continue;
      // The remainder by 200 is what bounds the colours. The seed shifts k but not the set of
      // words reachable, so frames of different seeds draw from the same 200 words and together
      // still fit one palette of 256 entries.
      const TColor colour = FilledColor(static_cast<RGB565>((k % 200) * 0x0821 + 7));
      const uint8_t pixel[] = {colour.B, colour.G, colour.R, ExportedAlpha(alpha)};
      std::copy_n(pixel, 4, frame.Pixel(x, y));
    }
  return frame;
}

// A frame of far more than 256 colours: ramps of red, green and blue, partial coverage along the
// left.
TRaster32 GradientFrame(int side) {
  TRaster32 frame(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      // The factors suit a side of 64: the largest values are (63 + 63) * 2 = 252 and 63 * 4 =
      // 252. A side of more than 64 would wrap round in the casts and break the ramps. Alpha goes
      // from 20 at x = 0 to 195 at x = 7 and is 255 from there on, so no pixel is fully
      // transparent and the frame has no empty border to cut off.
      const uint8_t pixel[] = {static_cast<uint8_t>((x + y) * 2), static_cast<uint8_t>(y * 4),
                               static_cast<uint8_t>(x * 4),
                               static_cast<uint8_t>(x < 8 ? 20 + 25 * x : 255)};
      std::copy_n(pixel, 4, frame.Pixel(x, y));
    }
  return frame;
}

// Compares the three colour bytes of each pixel and leaves alpha out, as coverage is checked
// separately. Returns the largest difference where largest is set, otherwise the mean, rounded
// down by the integer division, so a mean of 6.9 still counts as 6. Expected must have at least
// one pixel, and actual must be no smaller than expected, since the loops follow expected's size.
int64_t ChannelError(const TRaster32& expected, const TRaster32& actual, bool largest) {
  int64_t total = 0, most = 0;
  for (int y = 0; y < expected.Height(); ++y)
    for (int x = 0; x < expected.Width(); ++x)
      for (int c = 0; c < 3; ++c) {
        const int64_t error = std::abs(expected.Pixel(x, y)[c] - actual.Pixel(x, y)[c]);
        total += error;
        most = std::max(most, error);
      }
  return largest ? most : total / (3 * int64_t{expected.Width()} * expected.Height());
}

// The test framework builds a new fixture for each test, so each test has a temporary folder of
// its own and file names may repeat between tests.
class TPackTest : public testing::Test {
 protected:
  TTempFolder temp_;
};

// Goes the whole way round: frames are drawn, packed by the tool, loaded again and exported as
// TGA, and the exported pictures must equal the drawn ones. The frames stay in memory for that
// last comparison.
TEST_F(TPackTest, FramesOfAtMost256ExportedColoursComeOutExactly) {
  std::vector<std::string> args = {
      "pack", "--grid", "2x2", "--key", "5,7", "-o", temp_.Path("new.was")};
  std::vector<TRaster32> frames;
  for (int i = 0; i < 4; ++i) {
    // Frame 2 is empty.
    frames.push_back(i == 2 ? TRaster32(12, 9) : ExportKindFrame(12, 9, i));
    // The order of the file arguments decides the slots: frame i becomes frame i % 2 of sprite i /
    // 2.
    args.push_back(temp_.Path("frame" + std::to_string(i) + ".png"));
    WritePng(args.back(), frames.back());
  }
  const TRunResult run = RunTool(args);
  ASSERT_EQ(run.Status, kExitOk) << run.Err;

  TWasFile document;
  document.LoadFromFile(temp_.Path("new.was"));
  // The canvas size is given nowhere on the command line; 12 x 9 comes from the PNG files, the
  // grid and the key from the options.
  EXPECT_EQ(document.GetHeader(), MakeWasHeader(2, 2, 12, 9, 5, 7));
  // A frame without a drawn pixel becomes a missing slot. The loop below still reads a TGA for it
  // and expects an empty picture of the full canvas size.
  EXPECT_EQ(MissingSlots(document), (std::vector<bool>{false, false, true, false}));
  document.ExportTga();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // The name is built from sprite and frame number, so i = 3 reads new1001.tga.
    EXPECT_TRUE(SamePixels(frames[i], ReadTga(temp_.Path("new" + std::to_string(i / 2) + "00" +
                                                         std::to_string(i % 2) + ".tga"))));
    // Cut to the drawn pixels, columns 2 to 9 and rows 1 to 7, keyed where the frame's key lies.
    const TWasImage& image = document.GetImages()[i];
    // The key moves with the cut: 5 - 2 = 3 across and 7 - 1 = 6 down, with 9 - 2 + 1 = 8 columns
    // and 7 - 1 + 1 = 7 rows left. The empty frame has no drawn pixels to cut to, so it is passed
    // over.
    if (i != 2) {
      EXPECT_EQ(std::vector<int>({image.KeyX, image.KeyY, image.Width, image.Height}),
                std::vector<int>({3, 6, 8, 7}));
    }
  }
}

// Packs one frame with too many colours and one with few into a single file, without and then with
// dithering. The result is judged by its exported pixels and also cell by cell against the
// matching functions called directly.
TEST_F(TPackTest, ManyColoursShareOnePaletteAndEveryPixelKeepsItsCoverage) {
  const TRaster32 frame = GradientFrame(64);
  WritePng(temp_.Path("a.png"), frame);
  WritePng(temp_.Path("b.png"), ExportKindFrame(64, 64, 3));
  for (const bool dither : {false, true}) {
    SCOPED_TRACE(dither);
    // Each pass writes under its own name, because pack without --force refuses an output that
    // exists.
    const std::string out = temp_.Path(dither ? "dither.was" : "plain.was");
    std::vector<std::string> args = {"pack",
                                     "--grid",
                                     "1x2",
                                     "--key",
                                     "0,0",
                                     "-o",
                                     out,
                                     temp_.Path("a.png"),
                                     temp_.Path("b.png")};
    if (dither) args.push_back("--dither");
    const TRunResult run = RunTool(args);
    ASSERT_EQ(run.Status, kExitOk) << run.Err;
    TWasFile document;
    document.LoadFromFile(out);
    document.ExportTga();
    const TRaster32 tga = ReadTga(TgaImageName(temp_.Path(dither ? "dither" : "plain"), 0, 0));
    ASSERT_EQ(tga.Width(), 64);
    // Alpha has 256 levels but a cell's coverage far fewer, so the painted alpha cannot be
    // compared directly. It is taken to coverage and back as the export does. The expectation is
    // the same in both passes: dithering may change a pixel's colour, never its coverage.
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        ASSERT_EQ(tga.Pixel(x, y)[3], ExportedAlpha(CoverageOf(frame.Pixel(x, y)[3])));
    // Nearest entries stay close to every pixel; dithered ones close on average.
    EXPECT_LE(ChannelError(frame, tga, !dither), dither ? 6 : 24);
    // The one rule of both forms of pack: the frame's cut matched to the file's palette.
    TPalette palette;
    document.GetPalette(palette);
    const TFrameCut cut = CutFrame(frame);
    // The search runs over the palette read back from the packed file, so the comparison does not
    // depend on how pack chose its 256 colours, only on how it assigned pixels to them.
    TNearestEntry nearest(palette);
    std::vector<TWasCell> cells(cut.Colours.size());
    MatchToPalette(cut.Colours, cut.Coverage, 64, dither, nearest, cells);
    // Equality of whole cells is stricter than the error bounds above: with dithering, a different
    // order of visiting the pixels would already show here.
    EXPECT_EQ(document.GetImages()[0].Cells, cells);
    // Pixels of a colour the palette holds come out as painted, dithered or not.
    int held = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const uint8_t* pixel = frame.Pixel(x, y);
        // Pixels are stored blue, green, red, while ColourWordOf takes red first, hence the
        // indices running backwards.
        const RGB565 word = ColourWordOf(pixel[2], pixel[1], pixel[0]);
        // The palette holds a colour exactly when its nearest entry equals it. For the other
        // colours a difference is expected, and the error bounds above cover them.
        if (palette[nearest.Of(word)] != word) continue;
        ++held;
        const TColor colour = FilledColor(word);
        ASSERT_EQ(std::vector<int>({tga.Pixel(x, y)[0], tga.Pixel(x, y)[1], tga.Pixel(x, y)[2]}),
                  std::vector<int>({colour.B, colour.G, colour.R}))
            << x << ", " << y;
      }
    // Without this the loop would pass unnoticed if the palette held none of the frame's colours.
    EXPECT_GT(held, 0);
  }
}

// head (a file up to its palette) followed by an offset table whose slot i points at
// records[slots[i]], and the records in the order given.
std::vector<uint8_t> LaidOut(std::vector<uint8_t> head,
                             const std::vector<std::vector<uint8_t>>& records,
                             const std::vector<std::size_t>& slots) {
  // Offsets in the table count from the start of the palette, not of the file. With three slots
  // the table takes 12 bytes, so the first record gets the offset sizeof(TPalette) + 12.
  const std::size_t paletteStart = head.size() - sizeof(TPalette);
  const std::size_t table = head.size();
  // The writer appends to head itself, which is why head is returned at the end. It was passed by
  // value, so the caller's copy stays as it was and can serve for several layouts. The two
  // positions above must be taken before anything is appended.
  TByteWriter out(head);
  // The table comes before the records, but its values are known only once they are written, so
  // its room is filled with zeros first and patched in the last loop.
  out.Zeros(4 * slots.size());
  std::vector<std::size_t> offsets;
  for (const std::vector<uint8_t>& record : records) {
    offsets.push_back(out.Size() - paletteStart);
    out.Bytes(record);
  }
  // Several slots may name the same record and then get the same offset. Each slot's value must be
  // an index into records.
  for (std::size_t i = 0; i < slots.size(); ++i)
    out.U32At(table + 4 * i, static_cast<uint32_t>(offsets[slots[i]]));
  return head;
}

// Unpacks path into folder, draws colour at the centre of image 1 and packs the folder over path
// into out; returns image 1 as the edit should leave it.
TWasImage EditCentreOfImageOne(const std::string& path, const std::string& folder,
                               const std::string& out, RGB565 colour, uint8_t index) {
  // EXPECT is used throughout, since the ASSERT macros return without a value and do not compile
  // in a function that returns one.
  EXPECT_EQ(RunTool({"unpack", "--out", folder, path}).Status, kExitOk);
  const std::vector<uint8_t> text = ReadBytes(folder + "/manifest.json");
  const TJson entry = TJson::parse(text.begin(), text.end())["images"][1];
  const std::string png = folder + "/" + entry["file"].get<std::string>();
  TRaster32 picture = ReadPng(png);
  const TColor filled = FilledColor(colour);
  const uint8_t pixel[] = {filled.B, filled.G, filled.R, 255};
  // The PNG shows the whole canvas, and x and y say where the image's cut lies on it. One further
  // in both directions is the centre of an image of 3 x 3 pixels, the size this function is
  // written for.
  std::copy_n(pixel, 4, picture.Pixel(entry["x"].get<int>() + 1, entry["y"].get<int>() + 1));
  WritePng(png, picture);
  const TRunResult run = RunTool({"pack", "--base", path, "-o", out, folder});
  EXPECT_EQ(run.Status, kExitOk) << run.Err;
  TWasFile before;
  before.LoadFromFile(path);
  TWasImage image = before.GetImages()[1];
  // Cells run row by row, so Width + 1 is the second cell of the second row: index 4 of the nine.
  // Coverage 32 is the full one, matching the alpha of 255 painted above, and index must be the
  // palette entry that holds colour.
  image.Cells[image.Width + 1] = {32, index};
  return image;
}

TEST_F(TPackTest, AnEditOverTheBaseLaysTheFileOutAfreshWithoutItsDeadRecord) {
  // The edits name a colour by its palette index, and the expected cells rely on pack finding that
  // same index again. That needs a palette in which no two entries are equal.
  const TPalette palette = sprite_test::DistinctPalette();
  const std::vector<uint8_t> head =
      EncodeWasHead(MakeWasHeader(1, 3, 8, 8, 4, 4, 3), std::vector<uint8_t>{7, 8, 9}, palette);
  // Images 0 and 2 share a record written by hand, in codes the encoder would not choose; it
  // follows the record of image 1.
  std::vector<uint8_t> shared;
  TByteWriter record(shared);
  // The fields are key, size and the start of each row's codes. Six fields of 4 bytes put the
  // first row at 24. It takes one code and four indices, so the second row starts at 29. That row
  // covers its four cells with two skips of 1 and a repeat of 2, where a single skip of 2 would
  // do; the record's bytes thus show whether it was kept or encoded again.
  for (const int32_t field : {1, 1, 4, 2, 24, 29}) record.I32(field);
  shared.insert(shared.end(),
                std::initializer_list<uint8_t>{WasLiteralRun(4), 2, 2, 2, 2, WasSkip(1), WasSkip(1),
                                               WasRepeatRun(2), 3});
  const std::vector<uint8_t> base = LaidOut(
      head, {EncodeWasImage(sprite_test::MakeImage(3, 3, 1, 1, {32, 5})), shared}, {1, 0, 1});
  const std::string path = temp_.Write("hero.was", base);

  // Nothing drawn, nothing changed.
  ASSERT_EQ(RunTool({"unpack", "--out", temp_.Path("same"), path}).Status, kExitOk);
  ASSERT_EQ(
      RunTool({"pack", "--base", path, "-o", temp_.Path("same.was"), temp_.Path("same")}).Status,
      kExitOk);
  // The base stores image 1's record ahead of the one used by slot 0. Equal bytes therefore mean
  // that pack kept the base's layout, as laying it out in slot order would have swapped the
  // records.
  EXPECT_TRUE(sprite_test::SameBytes(base, ReadBytes(temp_.Path("same.was"))));

  // In slot order, the shared record kept as it was, image 1's new one after it and nothing of
  // its old one; a second edit over the result again leaves no dead record.
  std::string from = path;
  // The indices differ from each other and from the 5 the image was filled with, so each round
  // really changes the centre pixel.
  for (const int index : {9, 11}) {
    SCOPED_TRACE(index);
    const std::string out = temp_.Path("edit" + std::to_string(index) + ".was");
    const TWasImage edited = EditCentreOfImageOne(from, temp_.Path("edit" + std::to_string(index)),
                                                  out, palette[index], static_cast<uint8_t>(index));
    // The slots are now {0, 1, 0} instead of {1, 0, 1}, because the shared record moved to the
    // front. A leftover copy of the old record would make the file longer and fail the comparison.
    EXPECT_TRUE(sprite_test::SameBytes(LaidOut(head, {shared, EncodeWasImage(edited)}, {0, 1, 0}),
                                       ReadBytes(out)));
    TWasFile packed;
    packed.LoadFromFile(out);
    EXPECT_TRUE(sprite_test::SameCells(edited, packed.GetImages()[1]));
    from = out;
  }
}

// A sprite unpacked into a folder, with a way to change its manifest.
class TBadInputTest : public TPackTest {
 protected:
  // Runs before each test of the fixture. A failed ASSERT here keeps the test body from running on
  // a folder that was never unpacked.
  void SetUp() override {
    input_ = WriteSprite(temp_.Path("hero.was"), SampleSource());
    ASSERT_EQ(RunTool({"unpack", "--out", folder_, input_}).Status, kExitOk);
  }

  // Reads, changes and rewrites the manifest as a parsed value, so it needs a manifest that is
  // still valid JSON. It cannot produce text faults such as a repeated key; tests of those write
  // the text themselves.
  void EditManifest(const std::function<void(TJson&)>& edit) {
    const std::vector<uint8_t> text = ReadBytes(folder_ + "/manifest.json");
    TJson json = TJson::parse(text.begin(), text.end());
    edit(json);
    WriteText(folder_ + "/manifest.json", json.dump());
  }

  std::string input_;
  // Uses temp_ of the base class, which is constructed before this member. The folder itself
  // appears only with the unpack in SetUp.
  std::string folder_ = temp_.Path("hero");
};

TEST_F(TBadInputTest, EveryFaultNamesTheFileAndFieldAndNothingIsWritten) {
  const std::string png = temp_.Path("hero/hero0001.png");
  const std::string manifest = temp_.Path("hero/manifest.json");
  struct TCase {
    const char* Name;
    std::function<void()> Break;
    std::string Error;
  };
  // Each case makes one fault in an otherwise good folder. In the image count case the sprite
  // number stays, so lowering the frames to 2 changes the number of images the list must have to
  // 4.
  const TCase cases[] = {
      {"missing PNG", [&] { fs::remove(png); },
       png + ": missing (the manifest names it for image 1)"},
      {"extra PNG", [&] { fs::copy_file(png, temp_.Path("hero/extra.png")); },
       temp_.Path("hero/extra.png") + ": not named by the manifest; remove it or name it there"},
      {"extra PNG in capitals", [&] { fs::copy_file(png, temp_.Path("hero/FRAME.PNG")); },
       temp_.Path("hero/FRAME.PNG") + ": not named by the manifest; remove it or name it there"},
      {"wrong size", [&] { WritePng(png, TRaster32(3, 2)); },
       png + ": the image is 3 x 2 pixels, not 40 x 30"},
      {"not a PNG", [&] { WriteText(png, "GIF89a"); }, png + ": not a PNG file we can read"},
      {"not JSON", [&] { WriteText(manifest, "{\"version\": 1,"); }, manifest + ": not JSON"},
      {"no frame count", [&] { EditManifest([](TJson& j) { j["header"].erase("frames"); }); },
       manifest + ": header.frames: is missing"},
      {"no sprites", [&] { EditManifest([](TJson& j) { j["header"]["sprites"] = 0; }); },
       manifest + ": header.sprites: needs a whole number from 1 to 65535"},
      {"too many frames", [&] { EditManifest([](TJson& j) { j["header"]["frames"] = 65536; }); },
       manifest + ": header.frames: needs a whole number from 1 to 65535"},
      {"frames as text", [&] { EditManifest([](TJson& j) { j["header"]["frames"] = "3"; }); },
       manifest + ": header.frames: needs a whole number from 1 to 65535"},
      {"short palette", [&] { EditManifest([](TJson& j) { j["palette"].erase(255); }); },
       manifest + ": palette: needs a list of 256 entries"},
      {"palette word", [&] { EditManifest([](TJson& j) { j["palette"][5] = 65536; }); },
       manifest + ": palette[5]: needs a whole number from 0 to 65535"},
      {"extra bytes", [&] { EditManifest([](TJson& j) { j["header"]["headerSize"] = 14; }); },
       manifest + ": extraHeader: needs 2 bytes"},
      {"image count", [&] { EditManifest([](TJson& j) { j["header"]["frames"] = 2; }); },
       manifest + ": images: needs a list of 4 entries"},
      {"image beyond the canvas", [&] { EditManifest([](TJson& j) { j["images"][3]["x"] = 35; }); },
       manifest + ": images[3].x: needs a whole number from 0 to 30"},
      {"image file elsewhere",
       [&] { EditManifest([](TJson& j) { j["images"][0]["file"] = "../hero0000.png"; }); },
       manifest + ": images[0].file: needs the name of a .png file in the manifest's folder"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts from a fresh unpack, so faults do not add up. The folder must go first, as
    // unpack without --force refuses one that holds a manifest.
    fs::remove_all(folder_);
    ASSERT_EQ(RunTool({"unpack", "--out", folder_, input_}).Status, kExitOk);
    c.Break();
    // The output lies in a folder that does not exist yet, so the check below also catches a pack
    // that creates the folder before it has accepted the input.
    const TRunResult run = RunTool({"pack", "-o", temp_.Path("out/hero.was"), folder_});
    EXPECT_EQ(run.Status, kExitFailure);
    // The message must begin with this text, but more may follow it.
    EXPECT_EQ(run.Err.find("wastool: " + c.Error), 0u) << run.Err;
    EXPECT_FALSE(fs::exists(temp_.Path("out")));
  }
}

TEST_F(TBadInputTest, FramesThatDoNotFitTheGridAreRefused) {
  WritePng(temp_.Path("a.png"), TRaster32(4, 4));
  WritePng(temp_.Path("b.png"), TRaster32(4, 5));
  WriteText(temp_.Path("c.png"), "not an image");
  const std::string out = temp_.Path("new.was");
  // The first string of each list is the value for --grid, which is why that option stands last in
  // args below. The last case gives only the file name, leaving the wording for a file that does
  // not exist open.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"2x2", temp_.Path("a.png"), temp_.Path("a.png"), temp_.Path("a.png")},
       "--grid 2x2 needs 4 frames, but 3 are given"},
      {{"1x2", temp_.Path("a.png"), temp_.Path("b.png")},
       temp_.Path("b.png") + ": the image is 4 x 5 pixels, not 4 x 4"},
      {{"1x2", temp_.Path("a.png"), temp_.Path("c.png")},
       temp_.Path("c.png") + ": not a PNG file we can read"},
      {{"1x1", temp_.Path("none.png")}, temp_.Path("none.png")},
  };
  for (const auto& [frames, error] : cases) {
    SCOPED_TRACE(error);
    std::vector<std::string> args = {"pack", "--key", "1,1", "-o", out, "--grid"};
    args.insert(args.end(), frames.begin(), frames.end());
    const TRunResult run = RunTool(args);
    EXPECT_EQ(run.Status, kExitFailure);
    EXPECT_TRUE(run.Err.starts_with("wastool: ")) << run.Err;
    EXPECT_NE(run.Err.find(error), std::string::npos) << run.Err;
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST_F(TBadInputTest, AnEarlierUnpackOrAnExistingOutputIsReplacedOnlyWithForce) {
  const std::vector<uint8_t> before = ReadBytes(folder_ + "/hero0000.png");
  const std::string one = WriteSprite(temp_.Path("one.was"), FramesSource(1));
  TRunResult run = RunTool({"unpack", "--out", folder_, one});
  EXPECT_EQ(run.Status, kExitFailure);
  EXPECT_EQ(run.Err,
            one + ": \"" + folder_ +
                "\" holds an unpacked sprite (manifest.json); give --force to replace it\n");
  EXPECT_EQ(ReadBytes(folder_ + "/hero0000.png"), before);

  // The earlier unpack's images go; only the new one's are left.
  ASSERT_EQ(RunTool({"unpack", "--force", "--out", folder_, one}).Status, kExitOk);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no defined order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"manifest.json", "one0000.png"}));

  // Files of the names unpack would write are not overwritten either.
  WriteText(temp_.Path("other/one0000.png"), "mine");
  // This folder has no manifest and so does not count as an earlier unpack; the single picture in
  // the way is enough for a refusal. It must come before any writing, which the missing manifest
  // below confirms.
  run = RunTool({"unpack", "--out", temp_.Path("other"), one});
  EXPECT_EQ(run.Status, kExitFailure);
  EXPECT_EQ(run.Err, one + ": \"" + temp_.Path("other/one0000.png") +
                         "\" exists; give --force to replace it\n");
  EXPECT_EQ(ReadBytes(temp_.Path("other/one0000.png")), std::vector<uint8_t>({'m', 'i', 'n', 'e'}));
  EXPECT_FALSE(fs::exists(temp_.Path("other/manifest.json")));

  // A folder that another unpack is writing into is refused, --force or not.
  WriteText(temp_.Path("busy/.manifest.json.writing"), "");
  // The file .manifest.json.writing marks a folder as in use. --force allows replacing finished
  // files but does not override this mark.
  run = RunTool({"unpack", "--force", "--out", temp_.Path("busy"), one});
  EXPECT_EQ(run.Status, kExitFailure);
  EXPECT_EQ(run.Err, one + ": \"" + temp_.Path("busy/manifest.json") +
                         "\" is being written by another run (or one that was killed left \"" +
                         temp_.Path("busy/.manifest.json.writing") + "\", to be removed then)\n");
  EXPECT_EQ(fs::directory_iterator(temp_.Path("busy"))->path().filename(),
            ".manifest.json.writing");

  const std::string out = temp_.Path("taken.was");
  WriteText(out, "keep");
  run = RunTool({"pack", "-o", out, folder_});
  EXPECT_EQ(run.Status, kExitFailure);
  EXPECT_EQ(run.Err, "wastool: \"" + out + "\" exists; give --force to replace it\n");
  EXPECT_EQ(ReadBytes(out), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
  EXPECT_EQ(RunTool({"pack", "--force", "-o", out, folder_}).Status, kExitOk);
  // The folder has held the unpacked one.was since the forced unpack above, so packing it must
  // give that file back byte for byte, here without a base.
  EXPECT_EQ(ReadBytes(out), ReadBytes(one));
}

TEST_F(TBadInputTest, UnpackWarnsOfThePngFilesThatPackWouldRefuse) {
  const std::string one = WriteSprite(temp_.Path("one.was"), FramesSource(1));
  // Neither a manifest nor a file named one0000.png is in this folder, so unpack goes ahead
  // without --force and only has the foreign files to report.
  const std::string folder = temp_.Path("with");
  WriteText(folder + "/reference.png", "mine");
  WriteText(folder + "/SKETCH.PNG", "mine");
  WriteText(folder + "/notes.txt", "mine");
  const TRunResult run = RunTool({"unpack", "--out", folder, one});
  EXPECT_EQ(run.Status, kExitOk);
  const std::string warning =
      "\" is not named by the manifest; pack refuses the folder while it is there\n";
  // The extension counts in either case, and notes.txt gets no warning. The whole text is
  // compared, so a further warning would fail the test.
  EXPECT_EQ(run.Err, "wastool: warning: \"" + temp_.Path("with/reference.png") + warning +
                         "wastool: warning: \"" + temp_.Path("with/SKETCH.PNG") + warning);
  EXPECT_EQ(RunTool({"pack", "-o", temp_.Path("o.was"), folder}).Status, kExitFailure);
  fs::remove(folder + "/reference.png");
  fs::remove(folder + "/SKETCH.PNG");
  // Succeeds with notes.txt still in place, and without --force, which also shows that the refused
  // pack before it left no output behind.
  EXPECT_EQ(RunTool({"pack", "-o", temp_.Path("o.was"), folder}).Status, kExitOk);
}

TEST_F(TBadInputTest, MessagesAreInEnglishNameTheirFileAndCutLongNames) {
  const std::string notSprite = temp_.Path("not.was");
  // The text is long enough for a header, so the wrong tag is reported and not a file that is too
  // short.
  WriteText(notSprite, "GIF89a and more bytes than a header");
  const std::string empty = temp_.Path("empty");
  fs::create_directory(empty);
  const std::string longName(4000, 'n');
  // The cases share one folder and their order matters: the last replaces the manifest with a
  // list, in which the edit of the case before it would find no images. For the long name the path
  // is cut after 512 bytes, so the .png ending is gone and an ellipsis stands in its place.
  const struct {
    const char* Name;
    std::function<void()> Prepare;
    std::vector<std::string> Args;
    std::string Err;
  } kCases[] = {
      {"a broken base",
       [] {},
       {"pack", "--base", notSprite, "-o", temp_.Path("o.was"), folder_},
       "wastool: " + notSprite + ": 错误的文件标识！ (not a sprite file: its tag is not \"SP\")\n"},
      {"no manifest",
       [] {},
       {"pack", "-o", temp_.Path("o.was"), empty},
       "wastool: cannot open \"" + temp_.Path("empty/manifest.json") +
           "\": no such file or folder\n"},
      {"a long file name",
       [&] { EditManifest([&](TJson& json) { json["images"][0]["file"] = longName + ".png"; }); },
       {"pack", "-o", temp_.Path("o.was"), folder_},
       "wastool: " + NativePath(folder_ + "/" + longName).substr(0, 512) +
           "…: missing (the manifest names "
           "it for image 0)\n"},
      {"a manifest that is no object",
       [&] { WriteText(folder_ + "/manifest.json", "[1]"); },
       {"pack", "-o", temp_.Path("o.was"), folder_},
       "wastool: " + NativePath(folder_ + "/manifest.json") + ": the manifest: needs an object\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Name);
    c.Prepare();
    const TRunResult run = RunTool(c.Args);
    EXPECT_EQ(run.Status, kExitFailure);
    EXPECT_EQ(run.Err, c.Err);
  }
}

TEST_F(TBadInputTest, AFrameThatIsNoRegularFileIsNamed) {
  SKIP_WITHOUT(Fifos);
  const std::string fifo = temp_.Path("frame.png");
  MakeFifo(fifo);
  // Opening a pipe for reading normally waits for a writer, and there is none here. The file's
  // kind has to be found out first, or the run would hang instead of failing.
  const TRunResult run =
      RunTool({"pack", "--grid", "1x1", "--key", "0,0", "-o", temp_.Path("o.was"), fifo});
  EXPECT_EQ(run.Status, kExitFailure);
  EXPECT_EQ(run.Err, "wastool: cannot read \"" + fifo + "\": it is not a regular file\n");
}

TEST_F(TBadInputTest, AFileOutsideTheFolderIsRefusedByALinkAsByAName) {
  SKIP_WITHOUT(SymbolicLinks);
  fs::rename(folder_ + "/hero0000.png", temp_.Path("outside.png"));
  // A relative link is resolved from the folder it lies in, so this leads to the file just moved
  // out. The picture is still a valid frame of the right size, which leaves its place as the sole
  // reason for refusal.
  fs::create_symlink("../outside.png", folder_ + "/hero0000.png");
  const TRunResult run = RunTool({"pack", "-o", temp_.Path("o.was"), folder_});
  EXPECT_EQ(run.Status, kExitFailure);
  EXPECT_EQ(run.Err, "wastool: " + folder_ + "/hero0000.png: a link to \"" +
                         temp_.Path("outside.png") +
                         "\", outside the folder; pack reads only the folder's own files\n");
}

TEST_F(TBadInputTest, OneRuleForEveryKey) {
  const std::string manifest = temp_.Path("hero/manifest.json");
  const std::vector<uint8_t> bytes = ReadBytes(manifest);
  const std::string text(bytes.begin(), bytes.end());
  // The text with the first "from" replaced by "to".
  auto edited = [&](const std::string& from, const std::string& to) {
    std::string copy = text;
    copy.replace(copy.find(from), from.size(), to);
    return copy;
  };
  const std::string out = temp_.Path("o.was");
  TRunResult run;

  // A repeated key is refused even where both values agree, as with frameY. The search hits the
  // first occurrence, so the third case lands in images[4], the first entry marked as missing.
  const struct {
    const char* From;
    const char* To;
    const char* Field;
  } kTwice[] = {
      {"\"keyX\": 8,", "\"keyX\": 8, \"keyX\": 9,", "header.keyX"},
      {"\"frameY\": 5", "\"frameY\": 5, \"frameY\": 5", "canvas.frameY"},
      {"\"missing\": true", "\"missing\": true, \"missing\": false", "images[4].missing"}};
  for (const auto& twice : kTwice) {
    SCOPED_TRACE(twice.Field);
    WriteText(manifest, edited(twice.From, twice.To));
    run = RunTool({"pack", "-o", out, folder_});
    EXPECT_EQ(run.Status, kExitFailure);
    EXPECT_EQ(run.Err,
              "wastool: " + manifest + ": " + twice.Field + ": appears twice; keep one of them\n");
  }
  EXPECT_FALSE(fs::exists(out));

  // Unknown keys are named and left out.
  std::string unknown = edited("\"version\": 1,", "\"version\": 1, \"comment\": \"mine\",");
  // The first "file" in the text belongs to images[0], so the unknown key ends up there, one level
  // deeper than the comment key.
  unknown.insert(unknown.find("\"file\""), "\"tint\": 3, ");
  WriteText(manifest, unknown);
  run = RunTool({"pack", "--base", input_, "-o", out, folder_});
  ASSERT_EQ(run.Status, kExitOk) << run.Err;
  EXPECT_EQ(run.Err, "wastool: warning: " + manifest +
                         ": comment: not a field that pack reads; it is left out\n"
                         "wastool: warning: " +
                         manifest +
                         ": images[0].tint: not a field that pack reads; it is left out\n");
  // Unknown keys produce warnings but no change: over its own base the sprite comes out with the
  // same bytes.
  EXPECT_EQ(ReadBytes(out), ReadBytes(input_));
}

}  // namespace
