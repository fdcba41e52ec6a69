#include "platform/path_separators.h"

#include <algorithm>

// Windows takes both in every path its calls are given.
const std::string_view kPathSeparators = "\\/";

std::string NativeSeparators(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}
