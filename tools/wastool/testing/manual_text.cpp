/*
 * Turns the text of manuals and help into values that tests can compare: OptionWords takes the
 * option words out of text and NamesOf gives the names that an option table holds. RoffPlain goes
 * first for a roff page, since an escaped hyphen would hide an option from the pattern.
 */
#include "tools/wastool/testing/manual_text.h"

#include <regex>

namespace wastool_test {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string RoffPlain(std::string_view line) {
  std::string plain;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\' || i + 1 == line.size()) {
      plain += line[i];
      continue;
    }
    const char escape = line[++i];
    if (escape == '-' || escape == 'e') {
      plain += escape == '-' ? '-' : '\\';
    } else if (escape == 'f') {
      i += line.substr(i + 1, 1) == "[" ? line.find(']', i) - i : 1;  // \fB or \f[B]
    } else if (escape == ' ') {
      plain += ' ';
    } else if (escape == '(') {
      // The index stands on the parenthesis here, so two more steps pass the glyph's two letters.
      plain += ' ';  // a glyph such as \(mu
      i += 2;
    }
  }
  return plain;
}

std::vector<std::string> OptionWords(std::string_view text) {
  // The first group takes the character before the option, so only the second is kept. The
  // lookahead takes nothing, which leaves the space in "-o -j" for the second match.
  static const std::regex kOption(
      "(^|[^A-Za-z0-9_-])(--[a-z][a-z0-9-]*|-[A-Za-z])(?![A-Za-z0-9_])");
  std::vector<std::string> words;
  const std::string copy(text);
  for (auto it = std::sregex_iterator(copy.begin(), copy.end(), kOption);
       it != std::sregex_iterator(); ++it)
    words.push_back((*it)[2]);
  return words;
}

std::set<std::string> NamesOf(std::span<const TOption> options) {
  std::set<std::string> names;
  for (const TOption& option : options) {
    names.emplace(option.Name);
    if (!option.Alias.empty()) names.emplace(option.Alias);
  }
  return names;
}

}  // namespace wastool_test
