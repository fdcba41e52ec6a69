// Every committed fuzz finding (regressions/<target>/), every seed and the shipped preset files
// go through their target's checks. A broken check aborts, so each target runs in a child
// process and the failure shows the input's name and the check.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "fuzz/seeds.h"
#include "platform/files.h"
#include "platform/path_text.h"

namespace {

namespace fs = std::filesystem;

// Regular files under folder with the given extension (any if empty), sorted.
std::vector<TSeed> FilesUnder(const fs::path& folder, const std::string& extension = "") {
  std::vector<TSeed> inputs;
  if (!fs::is_directory(folder)) return inputs;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && (extension.empty() || entry.path().extension() == extension))
      inputs.push_back({TextOf(entry.path()), ReadWholeFile(TextOf(entry.path()))});
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

// A target without findings has no folder.
std::vector<TSeed> Regressions(const std::string& target) {
  return FilesUnder(fs::path(VISTEL_FUZZ_REGRESSIONS) / target);
}

void Append(std::vector<TSeed>& to, const std::vector<TSeed>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

// Runs target over every input in a child process that exits 0 only if all pass.
void ExpectAllPass(void (*target)(const uint8_t*, std::size_t), const std::vector<TSeed>& inputs) {
  ASSERT_FALSE(inputs.empty());
  EXPECT_EXIT(
      {
        for (const auto& [name, bytes] : inputs) {
          std::fprintf(stderr, "input %s\n", name.c_str());
          target(bytes.data(), bytes.size());
        }
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// Runs target over its committed findings, its seeds and any further inputs.
void ExpectFindingsAndSeedsPass(const std::string& name,
                                void (*target)(const uint8_t*, std::size_t),
                                const std::vector<TSeed>& seeds,
                                const std::vector<TSeed>& further = {}) {
  std::vector<TSeed> inputs = Regressions(name);
  Append(inputs, seeds);
  Append(inputs, further);
  ExpectAllPass(target, inputs);
}

TEST(FuzzRegression, WasLoaderPassesFindingsAndSeeds) {
  ExpectFindingsAndSeedsPass("was_load", FuzzWasLoad, WasSeeds());
}

TEST(FuzzRegression, ThumbnailPassesFindingsAndSeeds) {
  ExpectFindingsAndSeedsPass("thumbnail", FuzzThumbnail, WasSeeds());
}

TEST(FuzzRegression, PresetReaderPassesFindingsSeedsAndShippedFiles) {
  std::vector<TSeed> shipped;
  for (const char* folder : {"梦幻调色板", "大话调色板"}) {
    const std::vector<TSeed> files =
        FilesUnder(PathOf(VISTEL_PRESET_ROOT) / PathOf(folder), ".wpal");
    EXPECT_FALSE(files.empty()) << folder;
    Append(shipped, files);
  }
  ExpectFindingsAndSeedsPass("preset", FuzzPresetRead, PresetSeeds(), shipped);
}

TEST(FuzzRegression, EncoderPassesFindingsAndSeeds) {
  ExpectFindingsAndSeedsPass("encoder", FuzzWasEncode, EncoderSeeds());
}

TEST(FuzzRegression, PngReaderPassesFindingsAndSeeds) {
  ExpectFindingsAndSeedsPass("png_read", FuzzPngRead, PngSeeds());
}

TEST(FuzzRegression, ManifestReaderPassesFindingsAndSeeds) {
  ExpectFindingsAndSeedsPass("manifest", FuzzManifestRead, ManifestSeeds());
}

}  // namespace
