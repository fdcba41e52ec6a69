#pragma once

#include <span>
#include <string>

#include "tools/wastool/options.h"

// The options section of a command's help, in English: a line or two of each option's heading
// ("  -j, --jobs N"), and what it does wrapped in a column of its own beside or below it.
std::string OptionsHelp(std::span<const TOption> options);
