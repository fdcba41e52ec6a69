/*
 * Builds bash source text from the option tables in one pass. Each command adds a word to the
 * command list and a case arm for its options, and each option that takes a value adds arms of its
 * own. The pieces gather in strings and are wrapped in functions at the end, so the output keeps
 * the order of the tables. Words from the tables pass through Quoted, which throws for one it
 * cannot write.
 */
#include "tools/reference_completion.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace {

// word as bash reads it back: as it is where it holds nothing special, else in single quotes.
std::string Quoted(std::string_view word) {
  // The colon counts as plain, so a pattern like png:--jobs can stay unquoted; marks such as * and
  // | do not, so they get quoted and match literally.
  const auto plain = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("-_.,:/+=").find(c) != std::string_view::npos;
  };
  // all_of is true for an empty word, which would then vanish from the echo; the extra test sends
  // it on to become ''.
  if (!word.empty() && std::all_of(word.begin(), word.end(), plain)) return std::string(word);
  // Bash has no escape inside single quotes, so a word with an apostrophe is refused.
  if (word.find('\'') != std::string_view::npos)
    throw std::invalid_argument("cannot write \"" + std::string(word) + "\" for bash");
  return "'" + std::string(word) + "'";
}

// The name and the alias of each option, one word each.
std::string NamesOf(std::span<const TOption> options) {
  // Each word brings its own leading space, so the result can directly follow "echo".
  std::string words;
  for (const TOption& option : options) {
    words += ' ' + Quoted(option.Name);
    if (!option.Alias.empty()) words += ' ' + Quoted(option.Alias);
  }
  return words;
}

// A function that echoes words.
std::string EchoFunction(std::string_view comment, std::string_view name,
                         const std::string& words) {
  return "# " + std::string(comment) + "\n" + std::string(name) + "() {\n  echo" + words + "\n}\n";
}

// A function that echoes, for its first argument, the words of the first case that fits it.
std::string CaseFunction(std::string_view comment, std::string_view name,
                         const std::string& cases) {
  // Only the first line of comment gets its "# " here; a caller with a second line must put the
  // mark in itself.
  return "# " + std::string(comment) + "\n" + std::string(name) + "() {\n  case $1 in\n" + cases +
         "  esac\n}\n";
}

// "png:--jobs | png:-j" for option of command.
std::string Pattern(std::string_view command, const TOption& option) {
  // Command and option are joined before quoting to make one word, while the bar stays outside the
  // quotes, where bash reads it as "or".
  std::string pattern = Quoted(std::string(command) + ":" + std::string(option.Name));
  if (!option.Alias.empty())
    pattern += " | " + Quoted(std::string(command) + ":" + std::string(option.Alias));
  return pattern;
}

}  // namespace

std::string CompletionTables(std::span<const TOptionTable* const> tables,
                             std::span<const TOption> toolOptions, const TOption& help) {
  std::string commands, options, arguments, values;
  for (const TOptionTable* table : tables) {
    commands += ' ' + Quoted(table->Command);
    options += "    " + Quoted(table->Command) + ") echo" + NamesOf(table->Options) +
               NamesOf(std::span(&help, 1)) + " ;;\n";
    for (const TOption& option : table->Options) {
      // A flag gets no arm, so _wastool_argument prints nothing for it.
      if (!option.TakesValue()) continue;
      arguments += "    " + Pattern(table->Command, option) + ") echo " +
                   Quoted(ArgumentOf(option, TLanguage::English)) + " ;;\n";
      if (option.Values.empty()) continue;
      values += "    " + Pattern(table->Command, option) + ") echo";
      for (const std::string_view word : option.Values) values += ' ' + Quoted(word);
      values += " ;;\n";
    }
  }
  return EchoFunction("The commands, in the order of \"wastool --help\".", "_wastool_commands",
                      commands) +
         "\n" +
         EchoFunction("The options that go before any command.", "_wastool_tool_options",
                      NamesOf(toolOptions)) +
         "\n" +
         CaseFunction("The options of COMMAND, and the help option.", "_wastool_options", options) +
         "\n" +
         CaseFunction(
             "What the value of OPTION of COMMAND (\"COMMAND:OPTION\") is called: DIR, "
             "FILE, N ...;\n# nothing for a flag.",
             "_wastool_argument", arguments) +
         "\n" +
         CaseFunction("The words that OPTION of COMMAND takes, where it takes only these.",
                      "_wastool_values", values);
}
