// wastool over a folder of generated sprite files, and over one big file whose images are shared
// out over the cores: PNG, TGA and animation export, on all cores and on one.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_sprites.h"
#include "platform/files.h"
#include "sprite/was_encoder.h"
#include "tools/wastool/tool.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 100;
constexpr int kSprites = 8;
constexpr int kFrames = 10;  // 80 images a file
constexpr int kFrameSize = 96;

// A shaded blob that moves with the frame, with a soft edge and some grain, like a drawn sprite.
TWasImage BlobImage(int sprite, int frame, std::mt19937& random) {
  TWasImage image{kFrameSize / 2, kFrameSize * 3 / 4, kFrameSize, kFrameSize, {}};
  image.Cells.resize(kFrameSize * kFrameSize);
  std::uniform_int_distribution<int> grain(0, 3);
  const double cx = kFrameSize / 2 + 8 * std::sin(frame * 0.6 + sprite);
  const double cy = kFrameSize / 2 + 4 * std::cos(frame * 0.6);
  const double rx = 30 + sprite, ry = 38 - sprite;
  for (int y = 0; y < kFrameSize; ++y)
    for (int x = 0; x < kFrameSize; ++x) {
      const double d = std::hypot((x - cx) / rx, (y - cy) / ry);
      if (d >= 1.0) continue;
      const int shade = std::min(31, static_cast<int>((1 - d) * 28) + grain(random));
      const auto index = static_cast<uint8_t>(sprite * 32 + shade);
      const auto alpha = static_cast<uint8_t>(d > 0.93 ? 1 + (1 - d) / 0.07 * 30 : 32);
      image.Cells[y * kFrameSize + x] = {alpha, index};
    }
  return image;
}

class TSpriteFolder {
 public:
  TSpriteFolder() : root_(fs::temp_directory_path() / "wastool-bench-sprites") {
    fs::remove_all(root_);
    fs::create_directories(root_);
    std::mt19937 random(7);
    for (int file = 0; file < kFiles; ++file) {
      TWasSource source;
      source.Header = MakeWasHeader(kSprites, kFrames, kFrameSize, kFrameSize, kFrameSize / 2,
                                    kFrameSize * 3 / 4);
      for (int i = 0; i < 256; ++i) source.Palette[i] = static_cast<RGB565>(i * 0x0841 + file);
      for (int s = 0; s < kSprites; ++s)
        for (int f = 0; f < kFrames; ++f) source.Images.push_back(BlobImage(s, f, random));
      const std::vector<uint8_t> bytes = EncodeWas(source);
      const std::span<const uint8_t> parts[] = {bytes};
      ReplaceFile((root_ / ("sprite" + std::to_string(file) + ".was")).string(), parts);
    }
  }
  ~TSpriteFolder() { fs::remove_all(root_); }
  std::string Path() const { return root_.string(); }
  std::string OutPath() const { return (root_ / "out").string(); }

 private:
  fs::path root_;
};

const TSpriteFolder& Folder() {
  static const TSpriteFolder folder;
  return folder;
}

void RunTool(benchmark::State& state, std::vector<std::string> args) {
  const TSpriteFolder& folder = Folder();
  args.push_back(folder.Path());
  for (auto _ : state) {
    std::ostringstream out, err;
    TToolContext context{out, err, false, static_cast<unsigned>(state.range(0))};
    if (RunWastool(args, context) != kExitOk) state.SkipWithError(err.str().c_str());
  }
  state.SetItemsProcessed(state.iterations() * kFiles * kSprites * kFrames);
  state.counters["files/s"] = benchmark::Counter(static_cast<double>(state.iterations() * kFiles),
                                                 benchmark::Counter::kIsRate);
}

// Jobs 0 means one worker a core.
void BM_PngFolder(benchmark::State& state) { RunTool(state, {"png", "--out", Folder().OutPath()}); }
BENCHMARK(BM_PngFolder)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TgaFolder(benchmark::State& state) { RunTool(state, {"tga"}); }
BENCHMARK(BM_TgaFolder)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InfoFolder(benchmark::State& state) { RunTool(state, {"info", "--json"}); }
BENCHMARK(BM_InfoFolder)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// One file of 8 directions x 30 frames of 400 x 400.
class TBigFile {
 public:
  TBigFile() : root_(fs::temp_directory_path() / "wastool-bench-big") {
    fs::remove_all(root_);
    fs::create_directories(root_);
    WriteSprite(Path(), FigureSprite({400, 30, 1000}));
  }
  ~TBigFile() { fs::remove_all(root_); }
  std::string Path() const { return (root_ / "big.was").string(); }
  std::string OutPath(const std::string& name) const { return (root_ / name).string(); }

 private:
  fs::path root_;
};

const TBigFile& BigFile() {
  static const TBigFile file;
  return file;
}

// Jobs 1 against 0 (one worker a core) gives the speed-up on this machine.
void RunOnBigFile(benchmark::State& state, std::vector<std::string> args) {
  args.push_back(BigFile().Path());
  for (auto _ : state) {
    std::ostringstream out, err;
    TToolContext context{out, err, false, static_cast<unsigned>(state.range(0))};
    if (RunWastool(args, context) != kExitOk) state.SkipWithError(err.str().c_str());
  }
  state.counters["cores"] = std::thread::hardware_concurrency();
}

void BM_PngBigFile(benchmark::State& state) {
  RunOnBigFile(state, {"png", "--out", BigFile().OutPath("png")});
}
BENCHMARK(BM_PngBigFile)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AnimAllSpritesBigFile(benchmark::State& state) {
  RunOnBigFile(state, {"anim", "--sprite", "all", "-o", BigFile().OutPath("x.webp")});
}
BENCHMARK(BM_AnimAllSpritesBigFile)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SheetBigFile(benchmark::State& state) {
  RunOnBigFile(state, {"png", "--sheet", "--out", BigFile().OutPath("sheet")});
}
BENCHMARK(BM_SheetBigFile)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
