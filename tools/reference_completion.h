#pragma once

#include <span>
#include <string>

#include "tools/wastool/options.h"

// The bash functions that tell wastool's completion the commands of tables and their options:
// _wastool_commands, _wastool_tool_options, _wastool_options COMMAND, and for "COMMAND:OPTION"
// _wastool_argument (what its value is called) and _wastool_values (the words it takes).
std::string CompletionTables(std::span<const TOptionTable* const> tables,
                             std::span<const TOption> toolOptions, const TOption& help);
