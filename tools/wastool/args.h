#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

// A command line that does not fit the command: the tool prints the message with the command's
// usage and exits with 2, where any other error exits with 1.
class EUsage : public Exception {
 public:
  explicit EUsage(const std::string& message) : Exception(message) {}
};

struct TOptionDef {
  std::string_view Name;   // "--out"
  std::string_view Alias;  // "-o", or empty
  bool TakesValue = false;
};

constexpr TOptionDef Flag(std::string_view name) { return {name, "", false}; }
constexpr TOptionDef Valued(std::string_view name, std::string_view alias = "") {
  return {name, alias, true};
}

// Options and positional arguments of one command. An option given twice keeps both values in
// order; a flag keeps one empty value per use.
class TParsedArgs {
 public:
  bool Has(std::string_view name) const;
  // The last value given, if any.
  std::optional<std::string> Value(std::string_view name) const;
  std::vector<std::string> Values(std::string_view name) const;
  const std::vector<std::string>& Positionals() const { return positionals_; }

  void Add(std::string_view name, std::string value);
  void AddPositional(std::string value) { positionals_.push_back(std::move(value)); }

 private:
  std::vector<std::pair<std::string, std::string>> options_;
  std::vector<std::string> positionals_;
};

// Accepts "--name value", "--name=value" and "-o value"; "--" ends the options. Raises EUsage
// for an unknown option, a missing value or a value given to a flag.
TParsedArgs ParseArgs(std::span<const std::string> args, std::span<const TOptionDef> defs);

// Decimal integer within [low, high]; raises EUsage naming the option otherwise.
long long ParseInteger(std::string_view text, long long low, long long high,
                       std::string_view option);
