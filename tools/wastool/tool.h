#pragma once

#include <ostream>
#include <span>
#include <string>

#include "platform/command_line.h"
#include "platform/standard_streams.h"

// Where a run of the tool writes, and how it runs.
struct TToolContext {
  std::ostream& Out;
  std::ostream& Err;
  TTerminal Terminal = TTerminal::None;  // what standard error shows on: a bar only on one
  unsigned Jobs = 0;                     // worker threads; 0 for one per core
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // one or more files failed
inline constexpr int kExitUsage = 2;

// Runs the tool on its arguments (without the program name) and returns the exit status.
int RunWastool(std::span<const TCommandArgument> args, TToolContext& context);
// The same for arguments none of which is a wildcard pattern.
int RunWastool(std::span<const std::string> args, TToolContext& context);
