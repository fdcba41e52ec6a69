/*
 * Turns an option's fields into the value placeholder and the help phrase shown to users, in the
 * language asked for.
 */
#include "tools/wastool/options.h"

std::string ArgumentOf(const TOption& option, TLanguage language) {
  if (option.Values.empty()) return std::string(option.Argument.In(language));
  std::string words;
  // The separator precedes each word but the first: "gpl", then "gpl|hex".
  for (const std::string_view word : option.Values)
    words += (words.empty() ? "" : "|") + std::string(word);
  return words;
}

std::string HelpOf(const TOption& option, TLanguage language) {
  std::string help(option.Help.In(language));
  if (option.Default.empty()) return help;
  const std::string value(option.Default);
  return help + (language == TLanguage::English ? " (default: " + value + ")"
                                                : "（默认为 " + value + "）");
}
