#pragma once

#include <optional>
#include <string>
#include <vector>

// The warning for frame files whose names differ only in numbers, written without leading zeros,
// and that do not come in their numbers' order, as a shell's wildcard gives them (walk_1,
// walk_10, walk_2): it names the first pair out of that order. None for any other names.
std::optional<std::string> ShellOrderWarning(const std::vector<std::string>& files);
