/*
 * Builds the sprites, pictures and files that the exchange tests share. Sprites are put together
 * as a TWasSource from small helpers, encoded with EncodeWas and written to disk or kept as named
 * bytes. Cells and colours come from arithmetic on positions and seeds, not from random numbers,
 * so the same arguments give the same data on each run. Several sources are variations on
 * SampleSource or FramesSource, so a change to either reaches the fixtures derived from it.
 */
#include "exchange/testing/exchange_test_support.h"

#include <algorithm>
#include <fstream>

#include "codecs/testing/png_test_support.h"
#include "platform/byte_reader.h"
#include "platform/error.h"
#include "platform/path_text.h"
#include "sprite/rgb565.h"
#include "sprite/was.h"

namespace fs = std::filesystem;

namespace exchange_test {

using codecs_test::ReadBytes;

namespace {

TPalette VariedPalette() {
  TPalette palette{};
  // The factor is odd, so the products differ in their low 16 bits and the 256 entries are
  // distinct before two are set by hand. Those two are the entries that Image uses for its partial
  // and its fixed opaque cells.
  for (int i = 0; i < 256; ++i) palette[i] = static_cast<RGB565>(i * 0x9E37 + 0x1234);
  palette[1] = 0xFFFF;
  palette[2] = 0x8410;
  return palette;
}

TWasImage Image(int keyX, int keyY, int width, int height, int seed) {
  TWasImage image{keyX, keyY, width, height, {}};
  for (int i = 0; i < width * height; ++i) {
    // 7 and 5 share no factor, so five neighbouring pixels meet each kind of cell once: with seed
    // 0 the kinds run 0, 2, 4, 1, 3. The partial coverage stays within 1 to 31, and the last
    // kind's index wraps at 256 in large images.
    const int k = (i * 7 + seed * 13) % 5;
    // Transparent, transparent with a stray index, partial, opaque, opaque.
    const TWasCell cells[] = {{0, 0},
                              {0, 9},
                              {static_cast<uint8_t>(1 + (i + seed) % 31), 2},
                              {32, 1},
                              {32, static_cast<uint8_t>(i + seed)}};
    image.Cells.push_back(cells[k]);
  }
  return image;
}

}  // namespace

TWasSource SampleSource() {
  TWasSource source;
  source.Header = MakeWasHeader(2, 3, 16, 12, 8, 10);
  source.Palette = VariedPalette();
  source.Images = {Image(8, 10, 16, 12, 0), Image(2, 3, 5, 4, 1), Image(0, 0, 3, 3, 2),
                   Image(6, 9, 10, 11, 3),  std::nullopt,         Image(20, 15, 40, 30, 5)};
  return source;
}

TWasSource OverhangSource() {
  TWasSource source = SampleSource();
  // Keyed 40 against the header's 8, the image starts 32 pixels left of the frame, and being 5
  // wide it ends well before it.
  source.Images[1] = Image(40, 2, 5, 4, 1);
  return source;
}

TWasSource FramesSource(int frames) {
  TWasSource source;
  source.Header = MakeWasHeader(1, frames, 6, 4, 3, 2);
  source.Palette = VariedPalette();
  for (int f = 0; f < frames; ++f) {
    TWasImage image{1, 1, 3, 2, {}};
    image.Cells.assign(6, TWasCell{32, static_cast<uint8_t>(10 + f)});
    // One cell at half of the full coverage of 32 gives each frame a partial pixel beside its
    // opaque ones.
    image.Cells[0] = {16, static_cast<uint8_t>(10 + f)};
    source.Images.push_back(image);
  }
  return source;
}

TWasSource OpaqueSource() {
  TWasSource source = FramesSource(4);
  // FramesSource(4) lends the palette and four image slots, which are now read as 2 x 2. The
  // images get the header's size and key, so they cover the frame exactly.
  source.Header = MakeWasHeader(2, 2, 5, 4, 2, 3);
  for (int i = 0; i < 4; ++i)
    source.Images[i] = TWasImage{2, 3, 5, 4, std::vector<TWasCell>(20, {32, uint8_t(20 + i)})};
  return source;
}

TWasSource ClashingNamesSource() {
  TWasSource source;
  source.Header = MakeWasHeader(18, 1001, 4, 4, 0, 0);
  // Leaves all 18018 images without a value, which keeps so large a grid cheap to encode.
  source.Images.resize(18 * 1001);
  return source;
}

TWasSource OversizedCanvasSource() {
  TWasSource source = FramesSource(2);
  // A key of -20000 moves image 0 that far to the right, and the next line moves image 1 as far
  // down, so a canvas holding both is about 20000 pixels on a side. The arrow needs an image to be
  // present, which FramesSource ensures.
  source.Images[0]->KeyX = -20000;
  source.Images[1]->KeyY = -20000;
  return source;
}

std::vector<TNamedSprite> RoundTripSprites(const std::string& samplesDir) {
  TWasSource extra = SampleSource();
  // The last argument counts the extra header bytes and must match the five set next.
  extra.Header = MakeWasHeader(2, 3, 16, 12, 8, 10, 5);
  extra.ExtraHeader = {1, 2, 3, 0xFE, 0xFF};
  // Images without pixels of sizes beyond the frame: zero wide and tall, wide and no rows, and
  // a negative width without rows.
  TWasSource empty = SampleSource();
  empty.Header = MakeWasHeader(1, 4, 3, 3, 1, 1);
  empty.Images = {TWasImage{0, 0, 0, 5, {}}, TWasImage{0, 0, 7, 0, {}}, TWasImage{2, 2, -4, 0, {}},
                  TWasImage{1, 1, 3, 3, std::vector<TWasCell>(9)}};
  std::vector<TNamedSprite> sprites = {{"sample", EncodeWas(SampleSource())},
                                       {"extra", EncodeWas(extra)},
                                       {"empty", EncodeWas(empty)}};
  for (const char* sample : {"gem_8x8", "single", "ring_12"})
    sprites.emplace_back(sample, ReadBytes(samplesDir + "/" + sample + ".was"));
  return sprites;
}

std::vector<TNamedSprite> LoadableSprites(const std::vector<TNamedSprite>& files) {
  std::vector<TNamedSprite> loadable;
  for (const auto& [name, bytes] : files) {
    // A fresh document for each file, so a failed load leaves nothing behind for the next. Only
    // Exception means "does not load"; an exception of another type goes on to the caller.
    TWasFile document;
    try {
      document.LoadFromMemory(bytes, name);
    } catch (const Exception&) {
      continue;
    }
    loadable.emplace_back(name, bytes);
  }
  return loadable;
}

TRaster32 ExportKindFrame(int width, int height, int seed) {
  TRaster32 frame(width, height);
  for (int y = 1; y < height - 1; ++y)
    for (int x = 2; x < width - 2; ++x) {
      // Multiples of 3 are skipped as transparent. The rest have a k % 33 above 0, as 33 is itself
      // a multiple of 3: k = 34 gives coverage 1 and k = 35 gives 2. The colour depends on k % 200
      // alone, which bounds the number of words.
      const int k = x * 7 + y * 13 + seed * 31;
      const uint8_t alpha = static_cast<uint8_t>(k % 3 == 0 ? 0 : k % 33);
      if (alpha == 0) continue;
      PaintPixel(frame, x, y, static_cast<RGB565>((k % 200) * 0x0821 + 7), ExportedAlpha(alpha));
    }
  return frame;
}

TRaster32 GradientFrame(int side) {
  TRaster32 frame(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      // Bytes in the order blue, green, red, alpha. Up to a side of 64 the red and green ramps do
      // not wrap, so pixels all differ in colour. Alpha climbs from 20 to 195 over the first eight
      // columns.
      const uint8_t pixel[] = {static_cast<uint8_t>((x + y) * 2), static_cast<uint8_t>(y * 4),
                               static_cast<uint8_t>(x * 4),
                               static_cast<uint8_t>(x < 8 ? 20 + 25 * x : 255)};
      std::copy_n(pixel, 4, frame.Pixel(x, y));
    }
  return frame;
}

void PaintPixel(TRaster32& picture, int x, int y, RGB565 colour, uint8_t alphaByte) {
  const TColor filled = FilledColor(colour);
  const uint8_t bytes[] = {filled.B, filled.G, filled.R, alphaByte};
  std::copy_n(bytes, 4, picture.Pixel(x, y));
}

std::string WriteSprite(const std::string& path, const TWasSource& source) {
  const std::vector<uint8_t> bytes = EncodeWas(source);
  fs::create_directories(PathOf(path).parent_path());
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // its path is returned.
  std::ofstream(PathOf(path), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

void WriteText(const std::string& path, const std::string& text) {
  fs::create_directories(PathOf(path).parent_path());
  std::ofstream(PathOf(path), std::ios::binary) << text;
}

std::string WriteSpriteWithBadRow(const std::string& path) {
  TWasSource source = SampleSource();
  // Two equal opaque cells in one row are encoded as a single repeat run, which gives the patch
  // below a known byte to change.
  source.Images[4] = TWasImage{0, 0, 2, 1, {{32, 1}, {32, 1}}};
  std::vector<uint8_t> bytes = EncodeWas(source);
  const auto u32 = [&](std::size_t at) {
    TByteReader in(bytes);
    in.Seek(at);
    return in.U32();
  };
  // The image's offset stands after 16 header bytes, 512 palette bytes and the offsets of images 0
  // to 3, at 16 + 512 + 16 = 544. The row's offset is read 16 bytes into the record and counts
  // from the record's start.
  const std::size_t recordAt = 16 + u32(16 + 512 + 4 * 4);  // offsets count from the palette
  // The repeat run of 2 made one of 3.
  if (bytes.at(recordAt + u32(recordAt + 16)) != 0x82) throw std::logic_error("no run of 2");
  // The run byte is checked first, so a change in the encoding stops the test with an error
  // instead of damaging some other byte.
  bytes[recordAt + u32(recordAt + 16)] = 0x83;
  WriteText(path, std::string(bytes.begin(), bytes.end()));
  return path;
}

}  // namespace exchange_test

std::ostream& operator<<(std::ostream& out, const TBox& rect) {
  return out << "(" << rect.X << ", " << rect.Y << ", " << rect.Width << " x " << rect.Height
             << ")";
}
