/*
 * Pairs EROFS with the system category, whose values are errno numbers here.
 */
#include <cerrno>

#include "platform/testing/system_codes.h"

std::error_code ReadOnlyDiskSystemError() { return {EROFS, std::system_category()}; }
