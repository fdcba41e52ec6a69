#pragma once

#include <span>
#include <string>
#include <string_view>

enum class TLanguage { English, Chinese };

// A text in the tool's two languages, each in UTF-8.
struct TText {
  std::string_view English = {};
  std::string_view Chinese = {};

  constexpr std::string_view In(TLanguage language) const {
    return language == TLanguage::English ? English : Chinese;
  }
};

// One option of a command: what the parser takes, and what the help, the manual pages and the
// completion say of it.
struct TOption {
  std::string_view Name = {};   // "--out"
  std::string_view Alias = {};  // "-o", or empty
  // What its value is called ({"DIR", "目录"}); empty for a flag and for an option of Values.
  TText Argument = {};
  // The only words it takes, for an option that takes only these ("gpl", "hex").
  std::span<const std::string_view> Values = {};
  // The value it has when it is not given, as the user would write it; empty for none.
  std::string_view Default = {};
  // What it does: a phrase without a final full stop; the default is added after it.
  TText Help = {};

  constexpr bool TakesValue() const { return !Argument.English.empty() || !Values.empty(); }
  constexpr bool Names(std::string_view word) const {
    return word == Name || (!Alias.empty() && word == Alias);
  }
};

// The options of one command, in the order its help lists them.
struct TOptionTable {
  std::string_view Command;  // "png"
  std::span<const TOption> Options;
};

// What follows the option's name where it takes a value: its argument ("DIR"), or its words
// joined by "|" ("gpl|hex"); empty for a flag.
std::string ArgumentOf(const TOption& option, TLanguage language);

// What the option does, its default after it: "... (default: 1)".
std::string HelpOf(const TOption& option, TLanguage language);
