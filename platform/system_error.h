#pragma once

#include <string>

// The cause of a failed system call, for a message: Chinese for the common causes, otherwise the
// system's own description with the error number.
std::string SystemErrorText(int error);

// Raises the Exception "<what>“<path>”：<cause of error>".
[[noreturn]] void ThrowFileError(const std::string& what, const std::string& path, int error);
