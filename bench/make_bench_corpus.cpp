// Writes the benchmark corpus into the folder given: corpus/figureNNN.was, a few hundred walking
// figures of 8 directions at sizes and frame counts like a game's, and big.was, one file of 8
// sprites x 30 frames of 400 x 400.

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/bench_sprites.h"
#include "platform/error.h"

namespace {

constexpr int kCorpusFiles = 300;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_bench_corpus <folder>\n");
    return 2;
  }
  try {
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder / "corpus");
    for (int i = 0; i < kCorpusFiles; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "figure%03d.was", i);
      const TFigureShape shape{64 + (i * 37) % 97, 4 + i % 5, i};
      WriteSprite((folder / "corpus" / name).string(), FigureSprite(shape));
    }
    WriteSprite((folder / "big.was").string(), FigureSprite({400, 30, 1000}));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_bench_corpus: %s\n", error.what());
    return 1;
  }
  return 0;
}
