#pragma once

#include <string>
#include <string_view>

// The characters that end a folder's name in a path on this system: '/', and on Windows '\' too.
extern const std::string_view kPathSeparators;

// The position of path's last separator, or std::string::npos where it has none.
inline std::size_t LastSeparator(std::string_view path) {
  return path.find_last_of(kPathSeparators);
}

// path spelt with this system's own separator, as its users read paths: on Windows each '/' as
// '\'; unchanged elsewhere. Both spellings name the same file.
std::string NativeSeparators(std::string path);
