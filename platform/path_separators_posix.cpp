/*
 * On POSIX only '/' separates, so NativeSeparators returns the path unchanged, backslashes
 * included.
 */
#include "platform/path_separators.h"

const std::string_view kPathSeparators = "/";

std::string NativeSeparators(std::string path) { return path; }
