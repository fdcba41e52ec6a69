// Loads arbitrary bytes as a sprite file; a file that loads is compared with the plain
// cell-by-cell decoding, drawn, compared with the plain cell-by-cell drawing, and saved with a
// changed palette.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <utility>

#include "fuzz/fuzz_targets.h"
#include "platform/byte_reader.h"
#include "platform/files.h"
#include "raster/testing/raster_difference.h"
#include "sprite/testing/reference_decoder.h"
#include "sprite/was.h"
#include "sprite/was_draw.h"

namespace {

constexpr int kStageWidth = 640;
constexpr int kStageHeight = 480;
// Header frames up to this side are drawn with DrawImageRGBA; larger ones only slow the run.
constexpr int kMaxFrameSide = 2048;
// Files with more cells than this are loaded and saved but not checked cell by cell or drawn,
// to keep runs fast.
constexpr int64_t kMaxDrawnCells = int64_t{1} << 22;

// Stage points for the key point: inside, on the edges, overhanging and outside.
constexpr std::array<std::pair<int32_t, int32_t>, 7> kStagePoints{
    {{320, 240}, {0, 0}, {639, 479}, {640, 480}, {-200, 100}, {100, -200}, {5000, -5000}}};

// A stage with a different colour in every pixel, so that blends and untouched pixels show.
TRaster24 PatternStage() {
  TRaster24 stage(kStageWidth, kStageHeight);
  for (int y = 0; y < kStageHeight; ++y)
    for (int x = 0; x < kStageWidth; ++x)
      for (int k = 0; k < 3; ++k)
        stage.Pixel(x, y)[k] = static_cast<uint8_t>(x * 7 + y * 13 + k * 85);
  return stage;
}

// A pixel of DrawImageRGBA's writing against the plain rule's drawing of the same cell over
// black: its alpha byte 0 (colour 0 too), a multiple of 8 or 255; each channel with its low bits
// filled from the channel's own low bits; and that colour, low bits cleared, blended over black by
// the alpha, the plain rule's pixel.
bool AgreesWithThePlainRule(const uint8_t* rgba, const uint8_t* overBlack) {
  if (rgba[3] % 8 != 0 && rgba[3] != 255) return false;
  const int alpha = rgba[3] == 255 ? 32 : rgba[3] / 8;
  if (alpha == 0 && (rgba[0] | rgba[1] | rgba[2]) != 0) return false;
  for (int k = 0; k < 3; ++k) {
    const int lowBits = k == 1 ? 2 : 3;  // green has 6 bits, blue and red 5
    const int channel = rgba[k] >> lowBits, shifted = channel << lowBits;
    if (rgba[k] != shifted + channel % (1 << lowBits)) return false;
    if (overBlack[k] != shifted * alpha / 32) return false;
  }
  return true;
}

// Copies rows [from, to) of source into target, rasters of one size.
template <int N>
void RestoreRows(TRaster<N>& target, const TRaster<N>& source, int64_t from, int64_t to) {
  if (source.Stride() == 0) return;
  for (int64_t y = std::max<int64_t>(from, 0); y < std::min<int64_t>(to, source.Height()); ++y)
    std::memcpy(target.ScanLine(static_cast<int>(y)), source.ScanLine(static_cast<int>(y)),
                source.Stride());
}

void CheckDrawing(const TWasFile& was, const TPalette& palette) {
  // Made once: both stages return to the pattern after every point, in the rows it drew.
  static const TRaster24 pattern = PatternStage();
  static TRaster24 stage = pattern, expected = pattern;
  const TWasHeader& header = was.GetHeader();
  const bool frameDrawn = header.Width <= kMaxFrameSide && header.Height <= kMaxFrameSide;
  const auto& images = was.GetImages();
  // The frame starts as pixels that DrawImageRGBA never writes; frameOverBlack takes the plain
  // rule's drawing of the same image over black.
  TRaster32 unwritten, frame;
  TRaster24 black, frameOverBlack;
  if (frameDrawn) {
    unwritten.SetSize(header.Width, header.Height);
    // A frame of width or height 0 has no rows to fill (and no bytes to point at).
    for (int y = 0; unwritten.Stride() != 0 && y < header.Height; ++y)
      std::memset(unwritten.ScanLine(y), 0x01, unwritten.Stride());
    black.SetSize(header.Width, header.Height);
    frame = unwritten;
    frameOverBlack = black;
  }
  for (std::size_t i = 0; i < images.size(); ++i) {
    const int32_t number = static_cast<int32_t>(i);
    const TWasImage& image = images[i];
    for (const auto& [x, y] : kStagePoints) {
      was.DrawImage(stage, x, y, number);
      DrawCellByCell(image, palette, expected, x, y);
      FUZZ_CHECK(RasterDifference(expected, stage).empty());
      const int64_t top = int64_t{y} - image.KeyY;
      RestoreRows(stage, pattern, top, top + image.Height);
      RestoreRows(expected, pattern, top, top + image.Height);
    }
    if (!frameDrawn) continue;
    was.DrawImageRGBA(frame, header.KeyX, header.KeyY, number);
    DrawCellByCell(image, palette, frameOverBlack, header.KeyX, header.KeyY);
    const int64_t left = int64_t{header.KeyX} - image.KeyX;
    const int64_t top = int64_t{header.KeyY} - image.KeyY;
    const int64_t bottom = std::min<int64_t>(top + image.Height, header.Height);
    for (int64_t y = std::max<int64_t>(top, 0); y < bottom; ++y)
      for (int x = 0; x < header.Width; ++x) {
        const uint8_t* pixel = frame.Pixel(x, static_cast<int>(y));
        FUZZ_CHECK(x >= left && x < left + image.Width
                       ? AgreesWithThePlainRule(pixel, frameOverBlack.Pixel(x, static_cast<int>(y)))
                       : std::memcmp(pixel, unwritten.Pixel(x, static_cast<int>(y)), 4) == 0);
      }
    // Nor was any row outside the image's.
    RestoreRows(frame, unwritten, top, top + image.Height);
    FUZZ_CHECK(RasterDifference(unwritten, frame).empty());
    RestoreRows(frameOverBlack, black, top, top + image.Height);
  }
}

// The loader's images, key points and sizes included, are the plain decoding of the same bytes.
bool DecodedAsThePlainRule(std::span<const uint8_t> input, const std::vector<TWasImage>& images) {
  return std::ranges::equal(sprite_test::DecodeCellByCell(input), images,
                            [](const TWasImage& a, const TWasImage& b) {
                              return a.KeyX == b.KeyX && a.KeyY == b.KeyY && a.Width == b.Width &&
                                     a.Height == b.Height && a.Cells == b.Cells;
                            });
}

// The saved file is the input with the working palette in place of the loaded one.
void CheckSave(const TWasFile& was, std::span<const uint8_t> input, const TPalette& palette) {
  static const std::string path = (std::filesystem::temp_directory_path() /
                                   ("vistel-fuzz-" + std::to_string(::getpid()) + ".was"))
                                      .string();
  was.SaveToFile(path);
  const std::vector<uint8_t> saved = ReadWholeFile(path);
  std::filesystem::remove(path);
  FUZZ_CHECK(saved.size() == input.size());
  const std::size_t paletteStart = 4 + std::size_t{was.GetHeader().HeaderSize};
  FUZZ_CHECK(std::equal(input.begin(), input.begin() + paletteStart, saved.begin()));
  TByteReader savedPalette(saved);
  savedPalette.Seek(paletteStart);
  for (const RGB565 entry : palette) FUZZ_CHECK(savedPalette.U16() == entry);
  const std::size_t bodyStart = paletteStart + 2 * palette.size();
  FUZZ_CHECK(std::equal(input.begin() + bodyStart, input.end(), saved.begin() + bodyStart));
}

}  // namespace

void FuzzWasLoad(const uint8_t* data, std::size_t size) {
  const std::span<const uint8_t> input(data, size);
  TWasFile was;
  try {
    was.LoadFromMemory(input, "fuzz.was");
  } catch (const Exception&) {
    FUZZ_CHECK(!was.GetLoaded());
    return;
  }
  FUZZ_CHECK(was.GetLoaded());
  const TWasHeader& header = was.GetHeader();
  const auto& images = was.GetImages();
  FUZZ_CHECK(images.size() == std::size_t{header.SpriteCount} * header.FrameCount);
  int64_t cells = 0;
  for (const TWasImage& image : images) {
    FUZZ_CHECK(image.Height >= 0 && (image.Width >= 0 || image.Height == 0));
    FUZZ_CHECK(static_cast<int64_t>(image.Cells.size()) == int64_t{image.Width} * image.Height);
    cells += static_cast<int64_t>(image.Cells.size());
  }
  FUZZ_CHECK(was.GetExtraHeader().size() == std::size_t{header.HeaderSize} - 12);
  FUZZ_CHECK(was.GetBody().size() == size - header.HeaderSize - 516);

  TPalette original, palette;
  was.GetOriginalPalette(original);
  for (std::size_t i = 0; i < palette.size(); ++i)
    palette[i] = static_cast<RGB565>(original[i] ^ (0x9E37 + i * 0x61C9));
  was.SetPalette(palette);
  if (cells <= kMaxDrawnCells) {
    FUZZ_CHECK(DecodedAsThePlainRule(input, images));
    for (const TWasImage& image : images)
      for (const TWasCell cell : image.Cells) FUZZ_CHECK(cell.Alpha <= 32);
    CheckDrawing(was, palette);
  }
  CheckSave(was, input, palette);
}
