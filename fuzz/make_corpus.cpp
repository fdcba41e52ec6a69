// Writes the seed inputs of the fuzz targets: make_corpus <folder> gives a folder of seeds for each
// target (<folder>/was_load, <folder>/preset ...).

#include <cstdio>
#include <filesystem>

#include "fuzz/seeds.h"
#include "platform/error.h"
#include "platform/output_file.h"

namespace {

void WriteSeeds(const std::filesystem::path& folder, const std::vector<TSeed>& seeds) {
  std::filesystem::create_directories(folder);
  for (const auto& [name, bytes] : seeds) WriteWholeFile((folder / name).string(), bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_corpus <folder>\n");
    return 2;
  }
  try {
    const std::filesystem::path root(argv[1]);
    WriteSeeds(root / "was_load", WasSeeds());
    WriteSeeds(root / "preset", PresetSeeds());
    WriteSeeds(root / "encoder", EncoderSeeds());
    WriteSeeds(root / "png_read", PngSeeds());
    WriteSeeds(root / "manifest", ManifestSeeds());
    WriteSeeds(root / "thumbnail", WasSeeds());
  } catch (const Exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
