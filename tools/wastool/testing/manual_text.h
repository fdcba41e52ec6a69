#pragma once

// Reading the options that manual pages, user pages and the help name.

#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/wastool/options.h"

namespace wastool_test {

// The lines of text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

// A line of roff as it reads: escaped hyphens and backslashes as themselves, font changes, break
// points and other escapes without a glyph taken out.
std::string RoffPlain(std::string_view line);

// The options that text names, in order: words like "--name" and "-x" that stand alone, not
// parts of other words ("hang-up", "zh-CN").
std::vector<std::string> OptionWords(std::string_view text);

// The names and aliases of options.
std::set<std::string> NamesOf(std::span<const TOption> options);

}  // namespace wastool_test
