// Stage composition against a plain memset of the stage, with its two parts on their own.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "platform/output_file.h"
#include "sprite/was_encoder.h"
#include "viewer/global.h"
#include "viewer/stage.h"

namespace {

constexpr int kSprites = 8;
constexpr int kImageSize = 200;

// A sprite-like image: per row, transparent gaps and short opaque runs with a partial pixel
// now and then; about 55% transparent, 40% opaque and 5% partial cells.
TWasImage RealisticImage(std::mt19937& random) {
  TWasImage image;
  image.KeyX = kImageSize / 2;
  image.KeyY = kImageSize * 3 / 4;
  image.Width = kImageSize;
  image.Height = kImageSize;
  image.Cells.resize(kImageSize * kImageSize);
  // Run kinds weighted by share / mean length: gaps of 1-20, opaque runs of 1-8, single partials.
  std::discrete_distribution<int> kind({55 / 10.5, 40 / 4.5, 5 / 1.0});
  std::uniform_int_distribution<int> gap(1, 20), run(1, 8), index(1, 255), alpha(1, 31);
  for (int y = 0; y < kImageSize; ++y) {
    TWasCell* row = &image.Cells[static_cast<std::size_t>(y) * kImageSize];
    for (int x = 0; x < kImageSize;) {
      const int k = kind(random);
      const int n = std::min(k == 0 ? gap(random) : k == 1 ? run(random) : 1, kImageSize - x);
      for (int i = 0; i < n; ++i, ++x) {
        if (k == 1) row[x] = {32, static_cast<uint8_t>(index(random))};
        if (k == 2)
          row[x] = {static_cast<uint8_t>(alpha(random)), static_cast<uint8_t>(index(random))};
      }
    }
  }
  return image;
}

std::vector<uint8_t> RealisticSprite() {
  std::mt19937 random(20240601);
  TWasSource source;
  source.Header =
      MakeWasHeader(kSprites, 1, kImageSize, kImageSize, kImageSize / 2, kImageSize * 3 / 4);
  std::uniform_int_distribution<int> colour(0, 0xFFFF);
  for (RGB565& c : source.Palette) c = static_cast<RGB565>(colour(random));
  for (int i = 0; i < kSprites; ++i) source.Images.emplace_back(RealisticImage(random));
  return EncodeWas(source);
}

// A viewer with the realistic sprite loaded from a temporary file.
class TLoadedViewer {
 public:
  TLoadedViewer() {
    path_ = (std::filesystem::temp_directory_path() /
             ("stage_bench-" + std::to_string(::getpid()) + ".was"))
                .string();
    WriteWholeFile(path_, RealisticSprite());
    viewer.OpenFile(path_);
  }
  ~TLoadedViewer() { std::filesystem::remove(path_); }

  TMyGlobal viewer;

 private:
  std::string path_;
};

void BM_StageMemset(benchmark::State& state) {
  TMyGlobal viewer;
  TRaster24& stage = viewer.GetStage();
  int value = 0;
  for (auto _ : state) {
    std::memset(stage.ScanLine(0), ++value, stage.Stride() * stage.Height());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StageMemset);

void BM_ComposeStage(benchmark::State& state) {
  TLoadedViewer loaded;
  for (auto _ : state) {
    loaded.viewer.ComposeStage();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ComposeStage);

void BM_DrawBackground(benchmark::State& state) {
  TMyGlobal viewer;
  for (auto _ : state) {
    viewer.DrawBackground();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawBackground);

// The nine image draws of a composition, preview included, without background or lines.
void BM_DrawStageImages(benchmark::State& state) {
  TLoadedViewer loaded;
  const TWasFile& file = loaded.viewer.GetWasFile();
  TRaster24 stage(kStageWidth, kStageHeight);
  for (auto _ : state) {
    file.DrawImage(stage, 130, 161, 0);
    for (int i = 0; i < kSprites; ++i)
      file.DrawImage(stage, kSlotPositions[i].X, kSlotPositions[i].Y, i);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawStageImages);

}  // namespace

BENCHMARK_MAIN();
