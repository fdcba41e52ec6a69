/*
 * Splits a Windows command line into arguments and, in the other direction, quotes text for a
 * shell. The split walks the line once, counting the backslashes just passed and the quotes; these
 * counts decide whether a blank ends an argument and whether a quote is text. WindowsShellWord
 * writes its backslashes to suit that rule, so the two must change together.
 */
#include "platform/command_line.h"

#include <algorithm>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<TCommandArgument> SplitWindowsCommandLine(std::string_view line) {
  std::size_t at = 0;
  if (line.starts_with('"')) {
    const std::size_t end = line.find('"', 1);
    at = end == std::string_view::npos ? line.size() : end + 1;
  } else {
    // npos is the largest value, so min turns a missing blank into the end of the line.
    at = std::min(line.find_first_of(" \t"), line.size());
  }
  std::vector<TCommandArgument> arguments;
  bool open = false;            // an argument is being read
  int quotes = 0;               // 1 inside a quoted part
  std::size_t backslashes = 0;  // right before at
  while (at < line.size()) {
    const char c = line[at++];
    if (IsBlank(c) && quotes == 0) {
      open = false;
      backslashes = 0;
      continue;
    }
    if (!open) arguments.emplace_back();
    open = true;
    TCommandArgument& argument = arguments.back();
    if (c != '"') {
      argument.Text += c;
      backslashes = c == '\\' ? backslashes + 1 : 0;
      if ((c == '*' || c == '?') && quotes == 0) argument.Wildcard = true;
      continue;
    }
    // Half the backslashes before a quote remain; an odd one makes the quote itself.
    argument.Text.resize(argument.Text.size() - (backslashes + 1) / 2);
    // With three backslashes, two go and one stays, followed by the quote; with two, one stays and
    // the quote opens or closes a part.
    if (backslashes % 2 == 1)
      argument.Text += '"';
    else
      ++quotes;
    backslashes = 0;
    // The quotes right after it count on: the third gives a quote itself, outside quotes.
    for (; at < line.size() && line[at] == '"'; ++at) {
      // In "a""b c" the second quote counts 2 and the third 3: the text is a"b, and the blank then
      // ends it.
      if (++quotes == 3) {
        argument.Text += '"';
        quotes = 0;
      }
    }
    if (quotes == 2) quotes = 0;
  }
  return arguments;
}

std::vector<TCommandArgument> PlainArguments(std::span<const std::string> texts) {
  std::vector<TCommandArgument> arguments;
  for (const std::string& text : texts) arguments.push_back({text, false});
  return arguments;
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  std::vector<std::string> texts;
  for (TCommandArgument& argument : CommandLineArgumentsWithWildcards(argc, argv))
    texts.push_back(std::move(argument.Text));
  return texts;
}

std::string PosixShellWord(const std::string& text) {
  if (!text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                              "0123456789_-./+,:@%") == std::string::npos)
    return text;
  std::string quoted = "'";
  // A single quote cannot stand inside single quotes, so the part is closed, the quote escaped and
  // a new part opened.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string WindowsShellWord(const std::string& text) {
  if (!text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                              "0123456789_-./+,:@\\") == std::string::npos)
    return text;
  // Backslashes before a quote, the word's own or the closing one, are doubled.
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : text) {
    // The n backslashes are already written; n + 1 more make 2n + 1, which the split reads as n
    // and a quote.
    if (c == '"') quoted.append(backslashes + 1, '\\');
    backslashes = c == '\\' ? backslashes + 1 : 0;
    quoted += c;
  }
  return quoted.append(backslashes, '\\') + "\"";
}
