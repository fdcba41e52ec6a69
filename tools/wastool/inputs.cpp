#include "tools/wastool/inputs.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <string_view>
#include <utility>

#include "platform/system_error.h"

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

// Every sprite file below one folder argument, and one failure for every entry that cannot be
// followed. Folders are known by device and inode, so that each is walked once however often
// links lead to it.
class TFolderWalk {
 public:
  explicit TFolderWalk(const std::string& root) : root_(root) {}

  std::vector<TInputFile> Run() {
    Enter(root_);
    return std::move(found_);
  }

 private:
  void Fail(const fs::path& path, const std::string& reason) {
    found_.push_back({path.string(), "", reason});
  }

  void Enter(const fs::path& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return Fail(folder, Reason("this folder", errno));
    if (!visited_.emplace(info.st_dev, info.st_ino).second) return;
    // In name order, so that a folder reached by two ways is named the same on every run.
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) entries.push_back(*it);
    if (error) return Fail(folder, Reason("this folder", error.value()));
    std::sort(entries.begin(), entries.end());
    for (const fs::directory_entry& entry : entries) Visit(entry);
  }

  void Visit(const fs::directory_entry& entry) {
    std::error_code error;
    const bool link = entry.is_symlink(error);
    const fs::file_status status = entry.status(error);
    if (error)
      return Fail(entry.path(), link ? "cannot follow this link: " + SystemErrorText(error.value())
                                     : Reason("this entry", error.value()));
    const bool sprite = IsSpriteFileName(entry.path().filename().string());
    if (fs::is_directory(status))
      Enter(entry.path());
    else if (sprite && fs::is_regular_file(status))
      found_.push_back(
          {entry.path().string(), entry.path().lexically_relative(root_).string(), ""});
    else if (sprite)
      Fail(entry.path(), "not a regular file");
  }

  static std::string Reason(const std::string& what, int error) {
    return "cannot read " + what + ": " + SystemErrorText(error);
  }

  fs::path root_;
  std::set<std::pair<dev_t, ino_t>> visited_;
  std::vector<TInputFile> found_;
};

void CollectFolder(const std::string& folder, std::vector<TInputFile>& inputs) {
  std::vector<TInputFile> found = TFolderWalk(folder).Run();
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
