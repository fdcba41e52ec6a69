#pragma once

#include <span>
#include <string>

#include "tools/wastool/options.h"

// An option list of a manual page in roff: a tagged paragraph for each option, its name in bold
// and its argument in italics, then what it does, in language.
std::string RoffOptions(std::span<const TOption> options, TLanguage language);
