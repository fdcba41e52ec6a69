#pragma once

#include <string>

#include "platform/path_separators.h"

// The folder part of path with its trailing separator ("dir/name" gives "dir/", "name" gives
// ""), as the system separates names.
inline std::string FolderOf(const std::string& path) {
  const std::size_t separator = LastSeparator(path);
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}
