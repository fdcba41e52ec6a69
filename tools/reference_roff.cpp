#include "tools/reference_roff.h"

#include <algorithm>
#include <string_view>

namespace {

// The code point that starts text at at, and where the next one starts.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
  for (std::size_t i = 1; i < length && at + i < text.size(); ++i)
    c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  at += length;
  return c;
}

bool IsChinese(char32_t c) {
  return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF) || c == U'…';
}

// Punctuation that a line may not begin with, or end with.
bool ClosesText(char32_t c) {
  return std::u32string_view(U"，。、；：！？）」』”…").find(c) != std::u32string_view::npos;
}
bool OpensText(char32_t c) {
  return std::u32string_view(U"（「『“").find(c) != std::u32string_view::npos;
}

// Chinese text has no spaces, so a line may break between two characters where one of them is
// Chinese, except after an opening or before a closing mark.
bool MayBreakBetween(char32_t before, char32_t after) {
  return (IsChinese(before) || IsChinese(after)) && before != ' ' && after != ' ' &&
         !OpensText(before) && !ClosesText(after);
}

bool IsAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// text in roff: backslashes and hyphens escaped, nothing else changed.
std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  return out;
}

// The length of the option name ("--sheet") that starts word at at, or 0.
std::size_t OptionNameAt(std::string_view word, std::size_t at) {
  if (at > 0 && (IsAsciiAlnum(word[at - 1]) || word[at - 1] == '-')) return 0;
  if (word.substr(at, 2) != "--" || at + 2 >= word.size() || word[at + 2] < 'a' ||
      word[at + 2] > 'z')
    return 0;
  std::size_t end = at + 2;
  while (end < word.size() && (IsAsciiAlnum(word[end]) || word[end] == '-')) ++end;
  return end - at;
}

// One word of what an option does in roff: option names in bold, never hyphenated, and, where
// breakable, the places marked where a line may break inside Chinese text.
std::string RoffWord(std::string_view word, bool breakable) {
  std::string out;
  char32_t before = ' ';
  for (std::size_t at = 0; at < word.size();) {
    if (const std::size_t name = OptionNameAt(word, at)) {
      // \% keeps a word that begins with the name from being hyphenated.
      out += (at == 0 ? "\\%\\fB" : "\\fB") + Escaped(word.substr(at, name)) + "\\fR";
      at += name;
      before = '-';
      continue;
    }
    const std::size_t start = at;
    const char32_t c = NextCodePoint(word, at);
    if (breakable && MayBreakBetween(before, c)) out += "\\:";
    out += Escaped(word.substr(start, at - start));
    before = c;
  }
  return out;
}

// What an option does in roff. In Chinese, a word with a '/' (a path to type) is never broken.
std::string RoffText(std::string_view text, TLanguage language) {
  std::string out;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find(' ', start), text.size());
    const std::string_view word = text.substr(start, end - start);
    if (start > 0) out += ' ';
    out +=
        RoffWord(word, language == TLanguage::Chinese && word.find('/') == std::string_view::npos);
    start = end + 1;
  }
  // A line that began with a control character would be read as a request.
  if (out.starts_with('.') || out.starts_with('\'')) out.insert(0, "\\&");
  return out;
}

// The paragraph tag: "-j, --jobs N", "--format gpl|hex".
std::string RoffTag(const TOption& option, TLanguage language) {
  std::string tag;
  if (!option.Alias.empty()) tag += "\\fB" + Escaped(option.Alias) + "\\fR, ";
  tag += "\\fB" + Escaped(option.Name) + "\\fR";
  if (!option.Values.empty()) {
    for (std::size_t i = 0; i < option.Values.size(); ++i)
      tag += (i == 0 ? " \\fB" : "|\\fB") + Escaped(option.Values[i]) + "\\fR";
  } else if (option.TakesValue()) {
    tag += " \\fI" + Escaped(option.Argument.In(language)) + "\\fR";
  }
  return tag;
}

}  // namespace

std::string RoffOptions(std::span<const TOption> options, TLanguage language) {
  std::string out;
  for (const TOption& option : options)
    out += ".TP\n" + RoffTag(option, language) + '\n' +
           RoffText(HelpOf(option, language), language) + '\n';
  return out;
}
