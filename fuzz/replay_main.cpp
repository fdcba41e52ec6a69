// Runs one fuzz target over the given files, or every file of the given folders, without
// libFuzzer: replay_<target> FILE_OR_FOLDER...

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "platform/files.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE_OR_FOLDER...\n", argv[0]);
    return 2;
  }
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    if (std::filesystem::is_directory(argv[i])) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i]))
        if (entry.is_regular_file()) inputs.push_back(entry.path().string());
    } else {
      // A path that is no folder goes in unchecked; ReadWholeFile is the first to find out whether
      // it can be read.
      inputs.push_back(argv[i]);
    }
  }
  // Directory iteration has no set order, so sorting makes runs repeatable.
  std::sort(inputs.begin(), inputs.end());
  for (const std::string& input : inputs) {
    // Printed before the target runs: a broken check aborts, and the last name shown is then the
    // input that broke it.
    std::fprintf(stderr, "%s\n", input.c_str());
    const std::vector<uint8_t> bytes = ReadWholeFile(input);
    FUZZ_TARGET(bytes.data(), bytes.size());
  }
  std::fprintf(stderr, "%zu inputs passed\n", inputs.size());
  return 0;
}
