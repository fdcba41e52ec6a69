#include <windows.h>

#include "platform/rename.h"
#include "platform/wide_text.h"
#include "platform/windows_error.h"

// Windows' own rename never replaces unless asked to, on every file system.
int RenameNoReplace(const std::string& from, const std::string& to) {
  return ::MoveFileExW(WideOf(from).c_str(), WideOf(to).c_str(), MOVEFILE_WRITE_THROUGH)
             ? 0
             : LastErrno();
}
