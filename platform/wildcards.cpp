#include "platform/wildcards.h"

#include <algorithm>
#include <filesystem>

#include "platform/name_order.h"
#include "platform/path_separators.h"
#include "platform/path_text.h"

namespace {

// The bytes of the UTF-8 character that starts at text[at]; one for a byte that starts none.
std::size_t CharacterSize(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return std::min(size, text.size() - at);
}

bool MatchesExactly(std::string_view pattern, std::string_view name) {
  // A '*' takes what the rest cannot match: on a mismatch the last '*' is retried one character
  // further on.
  std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      n += CharacterSize(name, n);
    } else if (p < pattern.size() && SmallLetter(pattern[p]) == SmallLetter(name[n])) {
      // A character of several bytes matches byte by byte.
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      resume += CharacterSize(name, resume);
      n = resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// The length of the folder part of path: up to its last separator, or its drive ("C:").
std::size_t FolderPartSize(std::string_view path) {
  const std::size_t separator = LastSeparator(path);
  if (separator != std::string_view::npos) return separator + 1;
  const bool drive = path.size() >= 2 && path[1] == ':' && SmallLetter(path[0]) >= 'a' &&
                     SmallLetter(path[0]) <= 'z';
  return drive ? 2 : 0;
}

}  // namespace

bool WildcardMatches(std::string_view pattern, std::string_view name) {
  if (MatchesExactly(pattern, name)) return true;
  return pattern.ends_with(".*") && WildcardMatches(pattern.substr(0, pattern.size() - 2), name);
}

std::vector<std::string> ExpandWildcard(const std::string& pattern) {
  const std::string folder = pattern.substr(0, FolderPartSize(pattern));
  const std::string last = pattern.substr(folder.size());
  if (folder.find_first_of("*?") != std::string::npos) return {pattern};
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(PathOf(folder.empty() ? "." : folder), error), end;
       !error && it != end; it.increment(error)) {
    std::string name = TextOf(it->path().filename());
    if (WildcardMatches(last, name)) names.push_back(std::move(name));
  }
  if (names.empty()) return {pattern};
  std::sort(names.begin(), names.end(), NameBefore);
  for (std::string& name : names) name.insert(0, folder);
  return names;
}
