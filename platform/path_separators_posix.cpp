/*
 * Makes '/' the only separator LastSeparator finds, so a backslash stays part of a name.
 */
#include "platform/path_separators.h"

const std::string_view kPathSeparators = "/";
