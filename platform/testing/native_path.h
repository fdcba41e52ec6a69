#pragma once

#include <string>

#include "platform/path_text.h"

// path with each '/' written as this system's own separator, as the program's paths read.
inline std::string NativePath(const std::string& path) {
  return TextOf(PathOf(path).make_preferred());
}
