/*
 * Pairs ERROR_WRITE_PROTECT with the system category, whose values are Win32 error codes here.
 */
#include <windows.h>

#include "platform/testing/system_codes.h"

std::error_code ReadOnlyDiskSystemError() { return {ERROR_WRITE_PROTECT, std::system_category()}; }
