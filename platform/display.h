#pragma once

#include <string>
#include <vector>

// The environment variables that name a graphical display, when none of them is set and no
// toolkit platform is chosen either (QT_QPA_PLATFORM): then no window can show. Empty where a
// display may be at hand; on Windows, always.
std::vector<std::string> MissingDisplayVariables();
