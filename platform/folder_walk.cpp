/*
 * Walks a folder tree depth first and collects wanted files and failures in one list, in the order
 * they are met. Enter reads and sorts one folder and passes each entry to Visit, which records it
 * or calls Enter again for a folder. The set of visited identities is shared by the whole walk,
 * and a failure becomes an entry instead of stopping it.
 */
#include "platform/folder_walk.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/file_identity.h"
#include "platform/path_text.h"
#include "platform/system_error.h"

namespace fs = std::filesystem;

namespace {

// One walk: folders are known by their identity, so that each is walked once however often
// links lead to it.
class TFolderWalk {
 public:
  TFolderWalk(const std::string& root, const std::function<bool(const std::string&)>& wanted)
      : root_(PathOf(root)), wanted_(wanted) {}

  // Moves the results out, so it is meant for one call on each object.
  std::vector<TFoundFile> Run() {
    Enter(root_);
    return std::move(found_);
  }

 private:
  void Fail(const fs::path& path, const std::string& reason) {
    found_.push_back({TextOf(path), "", reason});
  }

  void Enter(const fs::path& folder) {
    TFileIdentity identity;
    if (const int error = IdentityOf(TextOf(folder), identity); error != 0)
      return Fail(folder, Reason("this folder", error));
    // The folder is marked before its entries are visited, so a link back to it or to a parent
    // ends here instead of recursing without end.
    if (!visited_.insert(identity).second) return;
    // In name order, so that a folder reached by two ways is named the same on every run.
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) entries.push_back(*it);
    // When reading breaks off midway, the entries gathered so far are dropped and the folder
    // counts as one failure.
    if (error) return Fail(folder, Reason("this folder", error.value()));
    std::sort(entries.begin(), entries.end());
    for (const fs::directory_entry& entry : entries) Visit(entry);
  }

  void Visit(const fs::directory_entry& entry) {
    std::error_code error;
    // is_symlink looks at the link itself, status at what it leads to. status sets error anew, so
    // the test below is about the target.
    const bool link = entry.is_symlink(error);
    const fs::file_status status = entry.status(error);
    if (error)
      return Fail(entry.path(), link ? "cannot follow this link: " + SystemErrorText(error.value())
                                     : Reason("this entry", error.value()));
    // The name decides only about entries that are not folders; a folder is entered whatever it is
    // called.
    const bool wanted = wanted_(TextOf(entry.path().filename()));
    if (fs::is_directory(status))
      Enter(entry.path());
    else if (wanted && fs::is_regular_file(status))
      found_.push_back({TextOf(entry.path()), TextOf(entry.path().lexically_relative(root_)), ""});
    else if (wanted)
      Fail(entry.path(), "not a regular file");
  }

  static std::string Reason(const std::string& what, int error) {
    return "cannot read " + what + ": " + SystemErrorText(error);
  }

  fs::path root_;
  // Held by reference, so the caller's function must outlive the walk.
  const std::function<bool(const std::string&)>& wanted_;
  std::set<TFileIdentity> visited_;
  std::vector<TFoundFile> found_;
};

}  // namespace

std::vector<TFoundFile> WalkFolder(const std::string& root,
                                   const std::function<bool(const std::string& name)>& wanted) {
  return TFolderWalk(root, wanted).Run();
}
