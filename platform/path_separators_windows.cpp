#include "platform/path_separators.h"

// Windows takes both in every path its calls are given.
const std::string_view kPathSeparators = "\\/";
