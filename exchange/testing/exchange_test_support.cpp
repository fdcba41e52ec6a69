/*
 * Builds small sprites in memory for tests and writes them to disk through the real encoder. Their
 * pixels follow from formulas and seeds, so each run gives the same files.
 */
#include "exchange/testing/exchange_test_support.h"

#include <fstream>

#include "codecs/testing/png_test_support.h"

namespace fs = std::filesystem;

namespace exchange_test {

using codecs_test::ReadBytes;

namespace {

TPalette VariedPalette() {
  TPalette palette{};
  for (int i = 0; i < 256; ++i) palette[i] = static_cast<RGB565>(i * 0x9E37 + 0x1234);
  // Set after the loop, which would overwrite them: Image gives its fixed opaque and partial cells
  // the indices 1 and 2.
  palette[1] = 0xFFFF;
  palette[2] = 0x8410;
  return palette;
}

TWasImage Image(int keyX, int keyY, int width, int height, int seed) {
  TWasImage image{keyX, keyY, width, height, {}};
  for (int i = 0; i < width * height; ++i) {
    // With seed 0 the kinds run 0, 2, 4, 1, 3 and repeat, so five cells in a row hold each kind
    // once; the seed shifts the start.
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
  // In sprite order, three frames each. The last image lands at (8 - 20, 10 - 15) = (-12, -5) and
  // reaches (28, 25), past the 16 x 12 frame on all sides.
  source.Images = {Image(8, 10, 16, 12, 0), Image(2, 3, 5, 4, 1), Image(0, 0, 3, 3, 2),
                   Image(6, 9, 10, 11, 3),  std::nullopt,         Image(20, 15, 40, 30, 5)};
  return source;
}

TWasSource OverhangSource() {
  TWasSource source = SampleSource();
  source.Images[1] = Image(40, 2, 5, 4, 1);
  return source;
}

TWasSource FramesSource(int frames) {
  TWasSource source;
  source.Header = MakeWasHeader(1, frames, 6, 4, 3, 2);
  source.Palette = VariedPalette();
  for (int f = 0; f < frames; ++f) {
    // Lands at (2, 1) in the 6 x 4 frame, leaving a transparent border for trimming to remove.
    TWasImage image{1, 1, 3, 2, {}};
    image.Cells.assign(6, TWasCell{32, static_cast<uint8_t>(10 + f)});
    image.Cells[0] = {16, static_cast<uint8_t>(10 + f)};
    source.Images.push_back(image);
  }
  return source;
}

std::string WriteSprite(const std::string& path, const TWasSource& source) {
  const std::vector<uint8_t> bytes = EncodeWas(source);
  fs::create_directories(fs::path(path).parent_path());
  // The temporary stream closes at the end of this statement, so the file is complete when the
  // path is returned.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

void WriteText(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace exchange_test

std::ostream& operator<<(std::ostream& out, const TBox& rect) {
  return out << "(" << rect.X << ", " << rect.Y << ", " << rect.Width << " x " << rect.Height
             << ")";
}
