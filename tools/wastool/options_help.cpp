#include "tools/wastool/options_help.h"

#include <sstream>

namespace {

constexpr std::size_t kIndent = 2;
// Where what an option does begins; a longer heading has it on the lines below.
constexpr std::size_t kHelpColumn = 15;
constexpr std::size_t kWidth = 90;

// Columns that text takes on a terminal: a character beyond U+07FF (CJK in these texts) two.
std::size_t DisplayWidth(std::string_view text) {
  std::size_t width = 0;
  for (const unsigned char c : text) {
    if (c < 0x80) {
      ++width;
    } else if (c >= 0xE0) {
      width += 2;
    } else if (c >= 0xC0) {
      ++width;
    }
  }
  return width;
}

// text's words in lines from column kHelpColumn to kWidth, the first line after what out holds
// up to that column.
void AppendWrapped(const std::string& text, std::string& out) {
  std::istringstream words(text);
  std::string word;
  std::size_t column = kHelpColumn;
  bool lineEmpty = true;
  while (words >> word) {
    const std::size_t width = DisplayWidth(word);
    if (!lineEmpty && column + 1 + width > kWidth) {
      out += '\n' + std::string(kHelpColumn, ' ');
      column = kHelpColumn;
      lineEmpty = true;
    }
    if (!lineEmpty) {
      out += ' ';
      ++column;
    }
    out += word;
    column += width;
    lineEmpty = false;
  }
  out += '\n';
}

}  // namespace

std::string OptionsHelp(std::span<const TOption> options) {
  std::string out;
  for (const TOption& option : options) {
    std::string heading = std::string(kIndent, ' ');
    if (!option.Alias.empty()) heading += std::string(option.Alias) + ", ";
    heading += option.Name;
    const std::string argument = ArgumentOf(option, TLanguage::English);
    if (!argument.empty()) heading += ' ' + argument;
    out += heading;
    if (heading.size() < kHelpColumn)
      out += std::string(kHelpColumn - heading.size(), ' ');
    else
      out += '\n' + std::string(kHelpColumn, ' ');
    AppendWrapped(HelpOf(option, TLanguage::English), out);
  }
  return out;
}
