#pragma once

#include <filesystem>
#include <string>

// Paths are UTF-8 text in the program. A std::filesystem::path is made from text and read back
// as text only through these two, which convert to and from the system's own form (UTF-16 on
// Windows, where the narrow conversions of std::filesystem follow the locale instead).
inline std::filesystem::path PathOf(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string TextOf(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}
