// Thumbnails of the sample sprites, of the benchmark corpus's big.was and of a file of large
// frames: from bytes in memory (beside a load of the whole file), through wastool thumbnail from
// file to PNG file, and the peak memory of the program wastool thumbnail beside wastool info,
// which loads the whole file.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_sprites.h"
#include "platform/files.h"
#include "platform/output_file.h"
#include "sprite/was.h"
#include "sprite/was_encoder.h"
#include "thumbnail/thumbnail.h"
#include "tools/wastool/tool.h"

namespace fs = std::filesystem;

namespace {

// The files measured, by their names in the folder.
const char* const kFiles[] = {"gem_8x8.was", "ring_12.was", "single.was", "big.was", "large.was"};

// 8 frames of 4096 x 4096 opaque cells: 32 MiB a decoded frame, 256 MiB for the whole file.
TWasSource LargeFrames() {
  constexpr int kSide = 4096, kFrames = 8;
  TWasSource source;
  source.Header = MakeWasHeader(1, kFrames, kSide, kSide, kSide / 2, kSide / 2);
  for (int i = 0; i < kFrames; ++i) {
    TWasImage image{kSide / 2, kSide / 2, kSide, kSide, {}};
    image.Cells.assign(std::size_t{kSide} * kSide, TWasCell{32, static_cast<uint8_t>(i)});
    source.Images.push_back(std::move(image));
  }
  return source;
}

// The samples, big.was as make_bench_corpus writes it and large.was, made once and removed at
// the end.
struct TFolder {
  TFolder() : Root(fs::temp_directory_path() / "vistel-bench-thumbnail") {
    fs::remove_all(Root);
    fs::create_directories(Root);
    for (const char* name : {"gem_8x8.was", "ring_12.was", "single.was"})
      fs::copy_file(fs::path(BENCH_SAMPLES_DIR) / name, Root / name);
    WriteSprite((Root / "big.was").string(), FigureSprite({400, 30, 1000}));
    WriteSprite((Root / "large.was").string(), LargeFrames());
  }
  ~TFolder() { fs::remove_all(Root); }
  const fs::path Root;
};

const fs::path& Folder() {
  static const TFolder folder;
  return folder.Root;
}

std::string PathOf(const benchmark::State& state) {
  return (Folder() / kFiles[state.range(0)]).string();
}

void Label(benchmark::State& state) {
  state.SetLabel(std::string(kFiles[state.range(0)]) + " at " + std::to_string(state.range(1)));
}

void BM_ThumbnailFromMemory(benchmark::State& state) {
  const std::vector<uint8_t> bytes = ReadWholeFile(PathOf(state));
  const auto size = static_cast<int>(state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(SpriteThumbnail(bytes, size));
  Label(state);
}

// What a thumbnail would take through the document: a load of every image.
void BM_LoadWholeFile(benchmark::State& state) {
  const std::vector<uint8_t> bytes = ReadWholeFile(PathOf(state));
  TWasFile document;
  for (auto _ : state) {
    document.LoadFromMemory(bytes, "bench.was");
    benchmark::DoNotOptimize(document.GetImages().data());
  }
  state.SetLabel(kFiles[state.range(0)]);
}

int Run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  TToolContext context{out, err, TTerminal::None, 0};
  return RunWastool(args, context);
}

void BM_ThumbnailCommand(benchmark::State& state) {
  const std::string out = (Folder() / "thumbnail.png").string();
  const std::vector<std::string> args = {"thumbnail", "--size", std::to_string(state.range(1)),
                                         PathOf(state), out};
  for (auto _ : state)
    if (Run(args) != kExitOk) state.SkipWithError("wastool thumbnail failed");
  Label(state);
}

// Runs the program wastool on args, its output thrown away; its peak resident size in MiB, or -1
// on failure.
double PeakMiBOfProgram(const std::vector<std::string>& args) {
  const pid_t child = ::fork();
  if (child == 0) {
    std::vector<char*> argv = {const_cast<char*>(WASTOOL_PATH)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const int none = ::open("/dev/null", O_WRONLY);
    ::dup2(none, 1);
    ::dup2(none, 2);
    ::execv(WASTOOL_PATH, argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return static_cast<double>(usage.ru_maxrss) / 1024;  // kilobytes on Linux
}

void MeasurePeak(benchmark::State& state, const std::vector<std::string>& args) {
  double peak = 0;
  for (auto _ : state) peak = PeakMiBOfProgram(args);
  if (peak < 0) state.SkipWithError("the run failed");
  state.counters["peak_MiB"] = peak;
  state.SetLabel(kFiles[state.range(0)]);
}

void BM_ThumbnailPeakMemory(benchmark::State& state) {
  MeasurePeak(state, {"thumbnail", PathOf(state), (Folder() / "peak.png").string()});
}

void BM_InfoPeakMemory(benchmark::State& state) { MeasurePeak(state, {"info", PathOf(state)}); }

void EveryFileAtSizes(benchmark::internal::Benchmark* bench) {
  for (int file = 0; file < static_cast<int>(std::size(kFiles)); ++file)
    for (const int size : {128, 256}) bench->Args({file, size});
}

void EveryFile(benchmark::internal::Benchmark* bench) {
  bench->DenseRange(0, static_cast<int>(std::size(kFiles)) - 1);
}

BENCHMARK(BM_ThumbnailFromMemory)->Apply(EveryFileAtSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadWholeFile)->Apply(EveryFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThumbnailCommand)->Apply(EveryFileAtSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThumbnailPeakMemory)->Apply(EveryFile)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InfoPeakMemory)->Apply(EveryFile)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
