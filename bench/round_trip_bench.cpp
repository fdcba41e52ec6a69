// wastool unpack and pack of one sprite file of 8 x 30 images of 400 x 400: time per image.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_sprites.h"
#include "tools/wastool/tool.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 30;
constexpr int kImages = 8 * kFrames;  // the figure walks in 8 directions
constexpr int kSide = 400;

// The sprite file, unpacked once into a folder for the pack benchmarks.
class TBenchSprite {
 public:
  TBenchSprite() : root_(fs::temp_directory_path() / "wastool-bench-round-trip") {
    fs::remove_all(root_);
    fs::create_directories(root_);
    WriteSprite(Sprite(), FigureSprite({kSide, kFrames, 0}));
    if (const std::string error = Run({"unpack", "--out", Folder(), Sprite()}); !error.empty()) {
      std::fprintf(stderr, "%s", error.c_str());
      std::exit(1);
    }
  }
  ~TBenchSprite() { fs::remove_all(root_); }
  TBenchSprite(const TBenchSprite&) = delete;
  TBenchSprite& operator=(const TBenchSprite&) = delete;

  std::string Sprite() const { return (root_ / "hero.was").string(); }
  std::string Folder() const { return (root_ / "hero").string(); }
  std::string Output(const std::string& name) const { return (root_ / name).string(); }

  // Runs the tool; returns what it wrote on standard error after a failure, else "".
  static std::string Run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    TToolContext context{out, err, TTerminal::None, 0};
    return RunWastool(args, context) == kExitOk ? "" : err.str();
  }

 private:
  fs::path root_;
};

const TBenchSprite& Sprite() {
  static const TBenchSprite sprite;
  return sprite;
}

// Runs the tool on args, on one worker for state.range(0) 1 and on one a core for 0; the path
// argument goes last.
void RunPerImage(benchmark::State& state, std::vector<std::string> args, const std::string& path) {
  if (state.range(0) > 0) args.insert(args.end(), {"-j", std::to_string(state.range(0))});
  args.push_back(path);
  for (auto _ : state) {
    const std::string error = TBenchSprite::Run(args);
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
  state.SetItemsProcessed(state.iterations() * kImages);
  state.counters["per_image"] = benchmark::Counter(
      kImages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Unpack(benchmark::State& state) {
  RunPerImage(state, {"unpack", "--force", "--out", Sprite().Output("again")}, Sprite().Sprite());
}
BENCHMARK(BM_Unpack)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Pack(benchmark::State& state) {
  RunPerImage(state, {"pack", "--force", "-o", Sprite().Output("packed.was")}, Sprite().Folder());
}
BENCHMARK(BM_Pack)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PackWithBase(benchmark::State& state) {
  RunPerImage(state,
              {"pack", "--force", "--base", Sprite().Sprite(), "-o", Sprite().Output("based.was")},
              Sprite().Folder());
}
BENCHMARK(BM_PackWithBase)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
