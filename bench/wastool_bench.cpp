// wastool over a folder of generated sprite files, and over one big file whose images are shared
// out over the cores: PNG, TGA and animation export, on all cores and on one.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_sprites.h"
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

// A folder below the system's temporary folder, filled when made and removed at the end.
class TBenchFolder {
 public:
  TBenchFolder(const std::string& name, const std::function<void(const TBenchFolder&)>& fill)
      : root_(fs::temp_directory_path() / name) {
    fs::remove_all(root_);
    fs::create_directories(root_);
    fill(*this);
  }
  ~TBenchFolder() { fs::remove_all(root_); }
  TBenchFolder(const TBenchFolder&) = delete;
  TBenchFolder& operator=(const TBenchFolder&) = delete;

  std::string Path() const { return root_.string(); }
  std::string Path(const std::string& name) const { return (root_ / name).string(); }

 private:
  fs::path root_;
};

// kFiles files of kSprites x kFrames blobs.
void WriteBlobFiles(const TBenchFolder& folder) {
  std::mt19937 random(7);
  for (int file = 0; file < kFiles; ++file) {
    TWasSource source;
    source.Header = MakeWasHeader(kSprites, kFrames, kFrameSize, kFrameSize, kFrameSize / 2,
                                  kFrameSize * 3 / 4);
    for (int i = 0; i < 256; ++i) source.Palette[i] = static_cast<RGB565>(i * 0x0841 + file);
    for (int s = 0; s < kSprites; ++s)
      for (int f = 0; f < kFrames; ++f) source.Images.push_back(BlobImage(s, f, random));
    WriteSprite(folder.Path("sprite" + std::to_string(file) + ".was"), source);
  }
}

const TBenchFolder& Folder() {
  static const TBenchFolder folder("wastool-bench-sprites", WriteBlobFiles);
  return folder;
}

// Runs the tool on args and path once an iteration, on state.range(0) workers (0: one a core);
// a fresh folder is removed before each run, untimed, so that every run makes its files anew.
void RunOn(benchmark::State& state, std::vector<std::string> args, const std::string& path,
           const std::string& fresh = {}) {
  args.push_back(path);
  for (auto _ : state) {
    if (!fresh.empty()) {
      state.PauseTiming();
      fs::remove_all(fresh);
      state.ResumeTiming();
    }
    std::ostringstream out, err;
    TToolContext context{out, err, TTerminal::None, static_cast<unsigned>(state.range(0))};
    if (RunWastool(args, context) != kExitOk) state.SkipWithError(err.str().c_str());
  }
  state.counters["cores"] = std::thread::hardware_concurrency();
}

void RunTool(benchmark::State& state, const std::vector<std::string>& args) {
  RunOn(state, args, Folder().Path());
  state.SetItemsProcessed(state.iterations() * kFiles * kSprites * kFrames);
  state.counters["files/s"] = benchmark::Counter(static_cast<double>(state.iterations() * kFiles),
                                                 benchmark::Counter::kIsRate);
}

// Jobs 0 means one worker a core.
void BM_PngFolder(benchmark::State& state) {
  RunTool(state, {"png", "--out", Folder().Path("out")});
}
BENCHMARK(BM_PngFolder)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TgaFolder(benchmark::State& state) { RunTool(state, {"tga"}); }
BENCHMARK(BM_TgaFolder)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InfoFolder(benchmark::State& state) { RunTool(state, {"info", "--json"}); }
BENCHMARK(BM_InfoFolder)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Many small files: 300 walking figures of 8 directions x 3 frames of 48 x 48, 7,200 images,
// in one folder or spread over 15 subfolders. The outputs go where the inputs are laid out, so
// the second shows what the file system's lock on one folder costs the first.
constexpr int kSmallFiles = 300;
constexpr int kSmallFolders = 15;
constexpr int kSmallImagesPerFile = 8 * 3;

void WriteSmallFiles(const TBenchFolder& made, bool spread) {
  for (int i = 0; i < kSmallFiles; ++i) {
    const std::string folder = spread ? "part" + std::to_string(i % kSmallFolders) + "/" : "";
    fs::create_directories(made.Path("in/" + folder));
    WriteSprite(made.Path("in/" + folder + "figure" + std::to_string(i) + ".was"),
                FigureSprite({48, 3, i}));
  }
}

const TBenchFolder& SmallFiles(bool spread) {
  static const TBenchFolder one("wastool-bench-small",
                                [](const TBenchFolder& made) { WriteSmallFiles(made, false); });
  static const TBenchFolder many("wastool-bench-small-spread",
                                 [](const TBenchFolder& made) { WriteSmallFiles(made, true); });
  return spread ? many : one;
}

void BM_PngManySmallFiles(benchmark::State& state, bool spread) {
  const TBenchFolder& folder = SmallFiles(spread);
  RunOn(state, {"png", "--out", folder.Path("out")}, folder.Path("in"), folder.Path("out"));
  state.counters["files/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * kSmallFiles * kSmallImagesPerFile),
      benchmark::Counter::kIsRate);
}
// 1, 2, 4, 8 and 15 workers.
void WorkerCounts(benchmark::internal::Benchmark* b) {
  for (int jobs : {1, 2, 4, 8, 15}) b->Arg(jobs);
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK_CAPTURE(BM_PngManySmallFiles, OneFolder, false)->Apply(WorkerCounts);
BENCHMARK_CAPTURE(BM_PngManySmallFiles, FifteenFolders, true)->Apply(WorkerCounts);

// One file of 8 directions x 30 frames of 400 x 400; jobs 1 against 0 gives the speed-up of one
// big file on this machine.
const TBenchFolder& BigFile() {
  static const TBenchFolder folder("wastool-bench-big", [](const TBenchFolder& made) {
    WriteSprite(made.Path("big.was"), FigureSprite({400, 30, 1000}));
  });
  return folder;
}

void BM_PngBigFile(benchmark::State& state) {
  RunOn(state, {"png", "--out", BigFile().Path("png")}, BigFile().Path("big.was"));
}
BENCHMARK(BM_PngBigFile)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AnimAllSpritesBigFile(benchmark::State& state) {
  RunOn(state, {"anim", "--sprite", "all", "-o", BigFile().Path("x.webp")},
        BigFile().Path("big.was"));
}
BENCHMARK(BM_AnimAllSpritesBigFile)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AnimGifAllSpritesBigFile(benchmark::State& state) {
  RunOn(state, {"anim", "--sprite", "all", "-o", BigFile().Path("x.gif")},
        BigFile().Path("big.was"));
}
BENCHMARK(BM_AnimGifAllSpritesBigFile)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SheetBigFile(benchmark::State& state) {
  RunOn(state, {"png", "--sheet", "--out", BigFile().Path("sheet")}, BigFile().Path("big.was"));
}
BENCHMARK(BM_SheetBigFile)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
