/*
 * Resolves paths to one spelling and lists folders by mask, using std::filesystem for both. Errors
 * arrive through std::error_code, so a path or folder the system refuses gives a plainer result
 * instead of an exception.
 */
#include "platform/files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/file_mask.h"
#include "platform/output_file.h"
#include "platform/path_text.h"

namespace {

// The name with ASCII letters in lower case, as the mask compares them.
std::string FoldCase(std::string name) {
  // The cast matters because bytes of UTF-8 text may be negative as char, which tolower does not
  // accept.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace

std::string ResolvedPath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute =
      std::filesystem::absolute(PathOf(FollowLinks(path)), error);
  if (error) return path;
  // weakly_canonical resolves the part that exists and tidies the rest by text, so a file not yet
  // made still gets a path.
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
  return TextOf(error ? absolute.lexically_normal() : resolved);
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& mask) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(PathOf(folder), error), end; !error && it != end;
       it.increment(error)) {
    // The increment sets error anew, so an entry of unknown type is skipped without ending the
    // listing.
    if (!it->is_regular_file(error)) continue;
    std::string name = TextOf(it->path().filename());
    if (MaskMatches(mask, name)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string foldedA = FoldCase(a), foldedB = FoldCase(b);
    return foldedA != foldedB ? foldedA < foldedB : a < b;
  });
  return names;
}
