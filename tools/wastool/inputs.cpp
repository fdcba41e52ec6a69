#include "tools/wastool/inputs.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>

namespace fs = std::filesystem;

bool IsSpriteFileName(const std::string& name) {
  static constexpr std::array<std::string_view, 3> kExtensions{".was", ".wap", ".tcp"};
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::find(kExtensions.begin(), kExtensions.end(), tail) != kExtensions.end();
}

namespace {

void CollectFolder(const std::string& folder, std::vector<TInputFile>& inputs) {
  std::error_code error;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
  std::vector<TInputFile> found;
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code typeError;
    if (IsSpriteFileName(name) && it->is_regular_file(typeError))
      found.push_back({it->path().string(), it->path().lexically_relative(folder).string(), ""});
  }
  if (error) {
    inputs.push_back({folder, "", "cannot list this folder: " + error.message()});
    return;
  }
  if (found.empty()) {
    inputs.push_back({folder, "", "no .was, .wap or .tcp file in this folder"});
    return;
  }
  std::sort(found.begin(), found.end(),
            [](const TInputFile& a, const TInputFile& b) { return a.Path < b.Path; });
  inputs.insert(inputs.end(), found.begin(), found.end());
}

}  // namespace

std::vector<TInputFile> CollectInputs(const std::vector<std::string>& paths) {
  std::vector<TInputFile> inputs;
  for (const std::string& path : paths) {
    std::error_code error;
    if (fs::is_directory(path, error))
      CollectFolder(path, inputs);
    else
      inputs.push_back({path, fs::path(path).filename().string(), ""});
  }
  return inputs;
}
