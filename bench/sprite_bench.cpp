// Decoding, drawing and TGA export of realistic sprites, each beside a baseline measured in the
// same run: memcpy of the decoded cell bytes, and QPainter drawing the same sprite. Times are wall
// times: QPainter hands part of some of its work to other threads.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "sprite/was.h"
#include "sprite/was_encoder.h"

namespace {

// Synthetic sprites are generated from fixed seeds, encoded in memory and handed to the loader,
// the draw calls and the exporter inside timed loops. RealisticImage feeds RealisticFile, whose
// bytes reach the benchmarks through EightByTen (80 images), through OneSprite (one loaded image)
// or by a direct call. The first two keep function-local statics, built at first use and shared
// afterwards, so a benchmark that reloads a file or changes its palette has a TWasFile of its own.
// Setup stays before the loops; DoNotOptimize and ClobberMemory keep the compiler from dropping
// the work.
constexpr int kImageSize = 200;
constexpr int kStageWidth = 640;
constexpr int kStageHeight = 480;

// Per row, transparent gaps, short opaque runs and single partial cells; about 55% transparent,
// 40% opaque and 5% partial cells.
TWasImage RealisticImage(std::mt19937& random) {
  TWasImage image{kImageSize / 2, kImageSize * 3 / 4, kImageSize, kImageSize, {}};
  image.Cells.resize(kImageSize * kImageSize);
  // Run kinds weighted by share / mean length: gaps of 1-20, opaque runs of 1-8, single partials.
  std::discrete_distribution<int> kind({55 / 10.5, 40 / 4.5, 5 / 1.0});
  std::uniform_int_distribution<int> gap(1, 20), run(1, 8), index(0, 255), alpha(1, 31);
  for (int y = 0; y < kImageSize; ++y) {
    TWasCell* row = image.Cells.data() + y * kImageSize;
    for (int x = 0; x < kImageSize;) {
      // The weights choose runs, not cells: gaps are about 27% of the picks (5.24 of 19.13) yet
      // cover about 55% of the cells, being longest on average.
      const int k = kind(random);
      // Runs are cut at the row's end: at x = 195 a gap of 12 becomes 5. n is at least 1, so the
      // loop, which advances x only while filling cells, always ends.
      const int n = std::min(k == 0 ? gap(random) : k == 1 ? run(random) : 1, kImageSize - x);
      // Braced initialisers are evaluated left to right, so a partial cell draws its alpha before
      // its index, and the order of random draws is fixed.
      for (int i = 0; i < n; ++i, ++x)
        row[x] = k == 0   ? TWasCell{}
                 : k == 1 ? TWasCell{32, static_cast<uint8_t>(index(random))}
                          : TWasCell{static_cast<uint8_t>(alpha(random)),
                                     static_cast<uint8_t>(index(random))};
    }
  }
  return image;
}

TPalette RandomPalette(std::mt19937& random) {
  TPalette palette;
  for (RGB565& entry : palette) entry = static_cast<RGB565>(random());
  return palette;
}

// A file of sprites x frames realistic images.
std::vector<uint8_t> RealisticFile(int sprites, int frames) {
  // The palette is drawn before the images, so with this one seed RealisticFile(1, 1) holds the
  // same palette and cells as the first image of RealisticFile(8, 10).
  std::mt19937 random(2024);
  TWasSource source;
  source.Header =
      MakeWasHeader(sprites, frames, kImageSize, kImageSize, kImageSize / 2, kImageSize * 3 / 4);
  source.Palette = RandomPalette(random);
  for (int i = 0; i < sprites * frames; ++i) source.Images.push_back(RealisticImage(random));
  return EncodeWas(source);
}

const std::vector<uint8_t>& EightByTen() {
  static const std::vector<uint8_t> bytes = RealisticFile(8, 10);
  return bytes;
}

void BM_Decode(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = EightByTen();
  TWasFile file;
  for (auto _ : state) {
    file.LoadFromMemory(bytes, "bench.was");
    benchmark::DoNotOptimize(file.GetImages().data());
  }
  // Items are cells: 80 x 200 x 200 = 3,200,000 an iteration, the same count as in the memcpy
  // baseline.
  state.SetItemsProcessed(state.iterations() * 80 * kImageSize * kImageSize);
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same number of cell bytes as BM_Decode produces.
void BM_DecodeBaselineMemcpy(benchmark::State& state) {
  const std::size_t size = 80 * kImageSize * kImageSize * sizeof(TWasCell);
  // Both buffers are written here, so the first touch of their memory falls outside the timed
  // loop.
  std::vector<uint8_t> from(size, 1), to(size);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), size);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 80 * kImageSize * kImageSize);
}
BENCHMARK(BM_DecodeBaselineMemcpy)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Loads in its constructor, so that a static of this type is ready for use as soon as it is
// initialised.
struct TLoaded {
  TLoaded() { file.LoadFromMemory(RealisticFile(1, 1), "bench.was"); }
  TWasFile file;
};

const TWasFile& OneSprite() {
  static const TLoaded loaded;
  return loaded.file;
}

void BM_DrawImage(benchmark::State& state) {
  const TWasFile& file = OneSprite();
  TRaster24 stage(kStageWidth, kStageHeight);
  for (auto _ : state) {
    // With the key point at (100, 150), the image spans x 220 to 419 and y 150 to 349, wholly on
    // the stage, so no cell is clipped.
    file.DrawImage(stage, 320, 300, 0);
    benchmark::DoNotOptimize(stage.ScanLine(0));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kImageSize * kImageSize);
}
BENCHMARK(BM_DrawImage)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The first draw after each palette change, as while the tuner's sliders move: the drawing aid's
// colours are made again.
void BM_DrawImageAfterPaletteChange(benchmark::State& state) {
  TWasFile file;
  file.LoadFromMemory(RealisticFile(1, 1), "bench.was");
  TPalette palette;
  file.GetPalette(palette);
  TRaster24 stage(kStageWidth, kStageHeight);
  for (auto _ : state) {
    // One changed entry is enough to make each palette differ from the one set before it.
    ++palette[0];
    file.SetPalette(palette);
    file.DrawImage(stage, 320, 300, 0);
    benchmark::DoNotOptimize(stage.ScanLine(0));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kImageSize * kImageSize);
}
BENCHMARK(BM_DrawImageAfterPaletteChange)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DrawImageRGBA(benchmark::State& state) {
  const TWasFile& file = OneSprite();
  TRaster32 target(kImageSize, kImageSize);
  for (auto _ : state) {
    // Drawing at the image's own key point puts its top left corner at (0, 0), so it fills the
    // target exactly.
    file.DrawImageRGBA(target, kImageSize / 2, kImageSize * 3 / 4, 0);
    benchmark::DoNotOptimize(target.ScanLine(0));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kImageSize * kImageSize);
}
BENCHMARK(BM_DrawImageRGBA)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The largest image the loader accepts (2^26 cells), too large for a drawing aid, drawn so that
// it covers the whole stage.
void BM_DrawLargestImage(benchmark::State& state) {
  constexpr int kSide = 8192;
  std::mt19937 random(11);
  TWasImage image{kSide / 2, kSide / 2, kSide, kSide, {}};
  image.Cells.resize(std::size_t{kSide} * kSide);
  // 8192 is no multiple of 200: the 41st tile in each direction starts at 8000 and is cut to 192
  // cells by the limits below.
  for (int y = 0; y < kSide; y += kImageSize)
    for (int x = 0; x < kSide; x += kImageSize) {
      const TWasImage tile = RealisticImage(random);
      for (int ty = 0; ty < kImageSize && y + ty < kSide; ++ty)
        std::copy_n(tile.Cells.data() + ty * kImageSize, std::min(kImageSize, kSide - x),
                    image.Cells.data() + std::size_t{kSide} * (y + ty) + x);
    }
  TWasSource source;
  source.Header = MakeWasHeader(1, 1, kSide, kSide, kSide / 2, kSide / 2);
  source.Palette = RandomPalette(random);
  source.Images = {std::move(image)};
  TWasFile file;
  file.LoadFromMemory(EncodeWas(source), "largest.was");
  TRaster24 stage(kStageWidth, kStageHeight);
  for (auto _ : state) {
    file.DrawImage(stage, kStageWidth / 2, kStageHeight / 2, 0);
    benchmark::DoNotOptimize(stage.ScanLine(0));
    benchmark::ClobberMemory();
  }
  // Items are the 307,200 stage pixels, not the 2^26 cells, most of which lie off the stage.
  state.SetItemsProcessed(state.iterations() * kStageWidth * kStageHeight);
}
BENCHMARK(BM_DrawLargestImage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sprite as QPainter's usual source: premultiplied ARGB.
QImage SpriteAsQImage() {
  const TWasFile& file = OneSprite();
  TRaster32 rgba(kImageSize, kImageSize);
  file.DrawImageRGBA(rgba, kImageSize / 2, kImageSize * 3 / 4, 0);
  QImage image(kImageSize, kImageSize, QImage::Format_ARGB32);
  // Copied row by row, as each raster has its own row addresses; both must hold 4 bytes a pixel in
  // the same order.
  for (int y = 0; y < kImageSize; ++y)
    std::memcpy(image.scanLine(y), rgba.ScanLine(y), 4 * kImageSize);
  // Converting here keeps the premultiplication out of the timed draws.
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void QPainterDraw(benchmark::State& state, QImage::Format format) {
  const QImage sprite = SpriteAsQImage();
  QImage stage(kStageWidth, kStageHeight, format);
  // A new QImage has undefined pixels, and partial cells blend with what is beneath them.
  stage.fill(Qt::gray);
  // Declared after stage so that it is destroyed first: a painter must end before its device goes.
  QPainter painter(&stage);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  for (auto _ : state) {
    // The top left corner, (220, 150), matches where BM_DrawImage puts the sprite.
    painter.drawImage(320 - kImageSize / 2, 300 - kImageSize * 3 / 4, sprite);
    benchmark::DoNotOptimize(stage.constBits());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kImageSize * kImageSize);
}

void BM_QPainterOntoBGR888(benchmark::State& state) { QPainterDraw(state, QImage::Format_BGR888); }
BENCHMARK(BM_QPainterOntoBGR888)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_QPainterOntoRGB32(benchmark::State& state) { QPainterDraw(state, QImage::Format_RGB32); }
BENCHMARK(BM_QPainterOntoRGB32)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ExportTga(benchmark::State& state) {
  // The process id keeps runs going on at the same time out of each other's folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vistel_bench_tga_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  TWasFile file;
  file.LoadFromMemory(RealisticFile(8, 10), (dir / "bench.was").string());
  for (auto _ : state) file.ExportTga();
  // Items are images here, not cells, so this rate can't be compared directly with those above.
  state.SetItemsProcessed(state.iterations() * 80);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ExportTga)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
