#pragma once

#include <algorithm>
#include <string_view>

// The letter c in small, where it is one of A to Z; any other byte as it is.
constexpr char SmallLetter(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether name a comes before name b in a list: by their bytes with the letters A to Z taken as
// small, then, for names that differ only in those, by their bytes as they are.
inline bool NameBefore(std::string_view a, std::string_view b) {
  const auto folded = [](char x, char y) {
    return static_cast<unsigned char>(SmallLetter(x)) < static_cast<unsigned char>(SmallLetter(y));
  };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded)) return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded)) return false;
  return a < b;
}
