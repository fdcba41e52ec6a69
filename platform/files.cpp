/*
 * Resolves paths and lists a folder's matching files with the error_code forms of std::filesystem,
 * so that their failures lead to a fallback path or a shorter list.
 */
#include "platform/files.h"

#include <algorithm>
#include <filesystem>

#include "platform/file_mask.h"
#include "platform/name_order.h"
#include "platform/output_file.h"
#include "platform/path_text.h"

std::string ResolvedPath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute =
      std::filesystem::absolute(PathOf(FollowLinks(path)), error);
  if (error) return path;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
  return TextOf(error ? absolute.lexically_normal() : resolved);
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& mask) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(PathOf(folder), error), end; !error && it != end;
       it.increment(error)) {
    // A failed check skips only this entry: a successful increment clears error before the loop
    // tests it.
    if (!it->is_regular_file(error)) continue;
    std::string name = TextOf(it->path().filename());
    if (MaskMatches(mask, name)) names.push_back(std::move(name));
  }
  // Directory iteration has no specified order, so the names are sorted.
  std::sort(names.begin(), names.end(), NameBefore);
  return names;
}
