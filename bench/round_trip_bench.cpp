// wastool unpack and pack of one sprite file of 8 x 30 images of 400 x 400: time per image.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/output_file.h"
#include "sprite/was_encoder.h"
#include "tools/wastool/tool.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSprites = 8;
constexpr int kFrames = 30;
constexpr int kImages = kSprites * kFrames;
constexpr int kSide = 400;

// A shaded figure that sways with the frame, with a soft edge and some grain, filling about half
// of its square like a drawn character.
TWasImage FigureImage(int sprite, int frame, std::mt19937& random) {
  TWasImage image{kSide / 2, kSide - 20, kSide, kSide, {}};
  image.Cells.resize(kSide * kSide);
  std::uniform_int_distribution<int> grain(0, 2);
  const double cx = kSide / 2 + 30 * std::sin(frame * 0.2 + sprite);
  const double rx = 120 + 4 * sprite, ry = 180 - 3 * sprite;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const double d = std::hypot((x - cx) / rx, (y - kSide / 2.0) / ry);
      if (d >= 1.0) continue;
      const int shade = std::min(31, static_cast<int>((1 - d) * 29) + grain(random));
      const auto alpha = static_cast<uint8_t>(d > 0.96 ? 1 + (1 - d) / 0.04 * 30 : 32);
      image.Cells[y * kSide + x] = {alpha, static_cast<uint8_t>(sprite * 32 + shade)};
    }
  return image;
}

// The sprite file, unpacked once into a folder for the pack benchmarks.
class TBenchSprite {
 public:
  TBenchSprite() : root_(fs::temp_directory_path() / "wastool-bench-round-trip") {
    fs::remove_all(root_);
    fs::create_directories(root_);
    std::mt19937 random(11);
    TWasSource source;
    source.Header = MakeWasHeader(kSprites, kFrames, kSide, kSide, kSide / 2, kSide - 20);
    for (int i = 0; i < 256; ++i) source.Palette[i] = static_cast<RGB565>(i * 0x0841 + 3);
    for (int s = 0; s < kSprites; ++s)
      for (int f = 0; f < kFrames; ++f) source.Images.push_back(FigureImage(s, f, random));
    TOutputFile file(Sprite());
    file.Write(EncodeWas(source));
    file.Commit();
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
    TToolContext context{out, err, false, 0};
    return RunWastool(args, context) == kExitOk ? "" : err.str();
  }

 private:
  fs::path root_;
};

const TBenchSprite& Sprite() {
  static const TBenchSprite sprite;
  return sprite;
}

void RunPerImage(benchmark::State& state, const std::vector<std::string>& args) {
  for (auto _ : state) {
    const std::string error = TBenchSprite::Run(args);
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
  state.SetItemsProcessed(state.iterations() * kImages);
  state.counters["per_image"] = benchmark::Counter(
      kImages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// On one worker, and (0) on one a core.
void BM_Unpack(benchmark::State& state) {
  std::vector<std::string> args = {"unpack", "--force", "--out", Sprite().Output("again")};
  if (state.range(0) > 0) args.insert(args.end(), {"-j", std::to_string(state.range(0))});
  args.push_back(Sprite().Sprite());
  RunPerImage(state, args);
}
BENCHMARK(BM_Unpack)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Pack(benchmark::State& state) {
  RunPerImage(state, {"pack", "--force", "-o", Sprite().Output("packed.was"), Sprite().Folder()});
}
BENCHMARK(BM_Pack)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PackWithBase(benchmark::State& state) {
  RunPerImage(state, {"pack", "--force", "--base", Sprite().Sprite(), "-o",
                      Sprite().Output("based.was"), Sprite().Folder()});
}
BENCHMARK(BM_PackWithBase)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
