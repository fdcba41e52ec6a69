/*
 * Turns the path arguments into one flat list in argument order. A directory is walked and its
 * finds sorted; every other path goes in as it is, without a check that it exists.
 */
#include "tools/wastool/inputs.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>

#include "platform/folder_walk.h"
#include "platform/path_text.h"

namespace fs = std::filesystem;

bool IsSpriteFileName(const std::string& name) {
  static constexpr std::array<std::string_view, 3> kExtensions{".was", ".wap", ".tcp"};
  // Keeps the subtraction below from wrapping round. A bare ".was" has exactly four characters and
  // passes.
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::find(kExtensions.begin(), kExtensions.end(), tail) != kExtensions.end();
}

namespace {

void CollectFolder(const std::string& folder, std::vector<TInputFile>& inputs) {
  std::vector<TFoundFile> found = WalkFolder(folder, IsSpriteFileName);
  // An entry found with an error counts as found, so an unreadable folder keeps its own reason
  // instead of this one.
  if (found.empty()) {
    inputs.push_back({folder, "", "no .was, .wap or .tcp file in this folder"});
    return;
  }
  std::sort(found.begin(), found.end(),
            [](const TFoundFile& a, const TFoundFile& b) { return a.Path < b.Path; });
  for (TFoundFile& file : found)
    inputs.push_back({std::move(file.Path), std::move(file.Relative), std::move(file.Error)});
}

}  // namespace

std::vector<TInputFile> CollectInputs(const std::vector<std::string>& paths) {
  std::vector<TInputFile> inputs;
  for (const std::string& path : paths) {
    std::error_code error;
    // With an error code, a failed lookup returns false instead of throwing, so a missing path is
    // listed as a file.
    if (fs::is_directory(PathOf(path), error))
      CollectFolder(path, inputs);
    else
      inputs.push_back({path, TextOf(PathOf(path).filename()), ""});
  }
  return inputs;
}
