#include "platform/display.h"

// Windows always has its desktop to show windows on.
std::vector<std::string> MissingDisplayVariables() { return {}; }
