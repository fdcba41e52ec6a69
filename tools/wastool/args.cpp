/*
 * Turns a command's arguments into options and positionals, checked against the table of options
 * the command declares. ParseArgs walks the arguments once and stores each option under its full
 * name, and the lookups of TParsedArgs search that list in the order given. Misuse is reported by
 * throwing EUsage, both there and in ParseInteger, which commands call on the text of a value.
 */
#include "tools/wastool/args.h"

#include <algorithm>
#include <charconv>

bool TParsedArgs::Has(std::string_view name) const {
  return std::any_of(options_.begin(), options_.end(),
                     [&](const auto& option) { return option.first == name; });
}

std::optional<std::string> TParsedArgs::Value(std::string_view name) const {
  // Searches from the back so that a repeated option overrides the earlier ones: "-o a -o b" gives
  // b.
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

void TParsedArgs::Add(std::string_view name, std::string value) {
  options_.emplace_back(std::string(name), std::move(value));
}

TParsedArgs ParseArgs(std::span<const std::string> args, std::span<const TOptionDef> defs) {
  TParsedArgs parsed;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" and an empty argument are too short to be options and count as positionals.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      parsed.AddPositional(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Just the long form is split at '='. "-o=x" is looked up whole and so is an unknown option.
    const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string::npos;
    const std::string_view name = std::string_view(arg).substr(0, equals);
    const auto def = std::find_if(defs.begin(), defs.end(), [&](const TOptionDef& d) {
      return d.Name == name || (!d.Alias.empty() && d.Alias == name);
    });
    if (def == defs.end()) throw EUsage("unknown option " + std::string(name));
    if (!def->TakesValue) {
      if (equals != std::string::npos) throw EUsage(std::string(name) + " takes no value");
      parsed.Add(def->Name, "");
    } else if (equals != std::string::npos) {
      parsed.Add(def->Name, arg.substr(equals + 1));
    } else {
      if (i + 1 == args.size()) throw EUsage(std::string(name) + " needs a value");
      // The next argument is taken as it stands, even with a leading dash, which lets "--frame -1"
      // reach the command's range check.
      parsed.Add(def->Name, args[++i]);
    }
  }
  return parsed;
}

long long ParseInteger(std::string_view text, long long low, long long high,
                       std::string_view option) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end test refuses trailing text such as "2x". Empty text, a leading space and numbers too
  // large for long long come back as an error code.
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    throw EUsage(std::string(option) + " needs a whole number from " + std::to_string(low) +
                 " to " + std::to_string(high) + ", not \"" + std::string(text) + "\"");
  return value;
}
