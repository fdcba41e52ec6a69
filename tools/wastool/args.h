#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_line.h"
#include "platform/error.h"
#include "tools/wastool/options.h"

// A command line that does not fit the command: the tool prints the message with the command's
// usage and exits with 2, where any other error exits with 1.
class EUsage : public Exception {
 public:
  explicit EUsage(const std::string& message) : Exception(message) {}
};

// Options and positional arguments of one command, parsed by the command's options. An option
// given twice keeps both values in order; a flag keeps one empty value per use.
class TParsedArgs {
 public:
  explicit TParsedArgs(std::span<const TOption> options) : table_(options) {}

  bool Has(std::string_view name) const;
  // The last value given, if any.
  std::optional<std::string> Value(std::string_view name) const;
  std::vector<std::string> Values(std::string_view name) const;
  // The last value given, or else the option's default.
  std::string ValueOrDefault(std::string_view name) const;
  // The same for an option of Values; raises EUsage for another word.
  std::string Choice(std::string_view name) const;
  const std::vector<std::string>& Positionals() const { return positionals_; }

  void Add(std::string_view name, std::string value);
  void AddPositional(std::string value) { positionals_.push_back(std::move(value)); }

 private:
  const TOption& OptionNamed(std::string_view name) const;

  std::span<const TOption> table_;
  std::vector<std::pair<std::string, std::string>> options_;
  std::vector<std::string> positionals_;
};

// Accepts "--name value", "--name=value" and "-o value"; "--" ends the options. A positional
// argument that is a wildcard pattern gives the paths it matches (ExpandWildcard); an option's
// value is kept as it is. Raises EUsage for an unknown option, a missing value or a value given to
// a flag.
TParsedArgs ParseArgs(std::span<const TCommandArgument> args, std::span<const TOption> options);

// Decimal integer within [low, high]; raises EUsage naming the option otherwise.
long long ParseInteger(std::string_view text, long long low, long long high,
                       std::string_view option);
