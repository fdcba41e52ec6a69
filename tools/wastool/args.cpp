/*
 * Turns a command's raw arguments into options and positional arguments, and answers lookups on
 * them. ParseArgs checks each option against the command's table and stores it under its table
 * name, so a lookup uses that name even when the alias was typed. What the user got wrong raises
 * EUsage, while a lookup that needs a table entry and finds none raises std::logic_error, a
 * mistake in the calling code. The result keeps a span of the table, which must outlive it.
 */
#include "tools/wastool/args.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "platform/wildcards.h"

bool TParsedArgs::Has(std::string_view name) const {
  return std::any_of(options_.begin(), options_.end(),
                     [&](const auto& option) { return option.first == name; });
}

std::optional<std::string> TParsedArgs::Value(std::string_view name) const {
  // Walks backwards so that the last use wins: after --pick=0:1 --pick 2:3 the value is 2:3.
  for (auto it = options_.rbegin(); it != options_.rend(); ++it)
    if (it->first == name) return it->second;
  return std::nullopt;
}

std::vector<std::string> TParsedArgs::Values(std::string_view name) const {
  std::vector<std::string> values;
  for (const auto& [option, value] : options_)
    if (option == name) values.push_back(value);
  return values;
}

const TOption& TParsedArgs::OptionNamed(std::string_view name) const {
  const auto it = std::find_if(table_.begin(), table_.end(),
                               [&](const TOption& option) { return option.Name == name; });
  if (it == table_.end()) throw std::logic_error("no option " + std::string(name));
  return *it;
}

std::string TParsedArgs::ValueOrDefault(std::string_view name) const {
  const auto value = Value(name);
  // An empty value that was given, as in --output=, counts as given and hides the default.
  return value ? *value : std::string(OptionNamed(name).Default);
}

std::string TParsedArgs::Choice(std::string_view name) const {
  const std::span<const std::string_view> words = OptionNamed(name).Values;
  std::string word = ValueOrDefault(name);
  if (std::find(words.begin(), words.end(), word) != words.end()) return word;
  std::string message = std::string(name) + " must be ";
  // The separator depends on the position: two words give "gpl or hex", three give "a, b or c".
  for (std::size_t i = 0; i < words.size(); ++i)
    message += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + std::string(words[i]);
  throw EUsage(message);
}

void TParsedArgs::Add(std::string_view name, std::string value) {
  options_.emplace_back(std::string(name), std::move(value));
}

TParsedArgs ParseArgs(std::span<const TCommandArgument> args, std::span<const TOption> options) {
  TParsedArgs parsed(options);
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i].Text;
    // A lone "-" and an empty argument are too short to be options, so they are positional.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      if (!args[i].Wildcard)
        parsed.AddPositional(arg);
      else
        for (std::string& path : ExpandWildcard(arg)) parsed.AddPositional(std::move(path));
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Only the long form is split, at its first "="; -o=x is looked up whole, as a name of its
    // own.
    const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string::npos;
    const std::string_view name = std::string_view(arg).substr(0, equals);
    const auto option = std::find_if(options.begin(), options.end(),
                                     [&](const TOption& o) { return o.Names(name); });
    if (option == options.end()) throw EUsage("unknown option " + std::string(name));
    if (!option->TakesValue()) {
      if (equals != std::string::npos) throw EUsage(std::string(name) + " takes no value");
      parsed.Add(option->Name, "");
    } else if (equals != std::string::npos) {
      parsed.Add(option->Name, arg.substr(equals + 1));
    } else {
      if (i + 1 == args.size()) throw EUsage(std::string(name) + " needs a value");
      // Takes the next argument whatever it looks like: --frame -1 gives "-1", and a "--" here is
      // a value and does not end the options. The increment keeps the loop from reading it again.
      parsed.Add(option->Name, args[++i].Text);
    }
  }
  return parsed;
}

long long ParseInteger(std::string_view text, long long low, long long high,
                       std::string_view option) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end check catches "2x"; the
  // error code catches empty text and numbers too large for long long.
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    throw EUsage(std::string(option) + " needs a whole number from " + std::to_string(low) +
                 " to " + std::to_string(high) + ", not \"" + std::string(text) + "\"");
  return value;
}
