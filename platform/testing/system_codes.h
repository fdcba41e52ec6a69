#pragma once

#include <system_error>

// The error of std::system_category() that this system's file calls give for a read-only disk,
// as the standard library passes them on: EROFS on POSIX, ERROR_WRITE_PROTECT on Windows.
std::error_code ReadOnlyDiskSystemError();
