// Peak memory of wastool pack and unpack against the number of workers, on a folder of large,
// nearly empty frames: what the workers hold at once stays within one budget however many there
// are. Each run is a child process, whose peak resident size is the figure.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/output_file.h"
#include "sprite/was_encoder.h"
#include "tools/wastool/tool.h"

namespace fs = std::filesystem;

namespace {

// Eight frames of 8192 x 8192 pixels, each holding one drawn pixel: 256 MiB a decoded frame,
// a few kilobytes a PNG file.
constexpr int kFrames = 8;
constexpr int kSide = 8192;

// The sprite file and its unpack, made once and removed at the end.
struct TFolder {
  TFolder() : Root(fs::temp_directory_path() / "wastool-bench-worker-memory") {
    fs::remove_all(Root);
    fs::create_directories(Root);
    TWasSource source;
    source.Header = MakeWasHeader(1, kFrames, kSide, kSide, kSide / 2, kSide / 2);
    for (int i = 0; i < kFrames; ++i)
      source.Images.push_back(TWasImage{0, 0, 1, 1, {TWasCell{32, 1}}});
    WriteWholeFile((Root / "big.was").string(), EncodeWas(source));
    std::ostringstream out, err;
    TToolContext context{out, err, TTerminal::None, 0};
    const std::vector<std::string> args = {"unpack", "--out", (Root / "big").string(),
                                           (Root / "big.was").string()};
    if (RunWastool(args, context) != kExitOk) throw std::runtime_error(err.str());
  }
  ~TFolder() { fs::remove_all(Root); }
  const fs::path Root;
};

const fs::path& Folder() {
  static const TFolder folder;
  return folder.Root;
}

// Runs the tool on args in a child process; its peak resident size in MiB, or -1 on failure.
double PeakMiBOfRun(const std::vector<std::string>& args) {
  const pid_t child = ::fork();
  if (child == 0) {
    std::ostringstream out, err;
    TToolContext context{out, err, TTerminal::None, 0};
    ::_exit(RunWastool(args, context));
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return static_cast<double>(usage.ru_maxrss) / 1024;  // kilobytes on Linux
}

void Measure(benchmark::State& state, const std::vector<std::string>& args) {
  double peak = 0;
  for (auto _ : state) peak = PeakMiBOfRun(args);
  if (peak < 0) state.SkipWithError("the run failed");
  state.counters["peak_MiB"] = peak;
  state.counters["workers"] = static_cast<double>(state.range(0));
}

// One run a worker count: each run is a whole process whose peak is the figure.
void OnWorkerCounts(benchmark::internal::Benchmark* bench) {
  for (const int workers : {1, 2, 4, 8}) bench->Arg(workers);
  bench->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_PackPeakMemory(benchmark::State& state) {
  const fs::path& folder = Folder();
  Measure(state, {"pack", "--force", "-j", std::to_string(state.range(0)), "-o",
                  (folder / "packed.was").string(), (folder / "big").string()});
}
BENCHMARK(BM_PackPeakMemory)->Apply(OnWorkerCounts);

void BM_UnpackPeakMemory(benchmark::State& state) {
  const fs::path& folder = Folder();
  Measure(state, {"unpack", "--force", "-j", std::to_string(state.range(0)), "--out",
                  (folder / "again").string(), (folder / "big.was").string()});
}
BENCHMARK(BM_UnpackPeakMemory)->Apply(OnWorkerCounts);

}  // namespace

BENCHMARK_MAIN();
