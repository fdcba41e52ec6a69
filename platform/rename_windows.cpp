#include <windows.h>

#include <cerrno>

#include "platform/rename.h"
#include "platform/wide_text.h"
#include "platform/windows_error.h"

namespace {

// Whether another program holds path open without letting it be replaced: the open for deletion
// that a replacement needs fails on sharing.
bool InUse(const std::wstring& path) {
  const HANDLE handle =
      ::CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    ::CloseHandle(handle);
    return false;
  }
  return ::GetLastError() == ERROR_SHARING_VIOLATION;
}

// The attributes a replacing file takes over from the one it replaces.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

}  // namespace

// Written through to the disk.
int RenameReplacing(const std::string& from, const std::string& to) {
  const std::wstring temporary = WideOf(from);
  const std::wstring target = WideOf(to);
  const DWORD existing = ::GetFileAttributesW(target.c_str());
  if (existing != INVALID_FILE_ATTRIBUTES && (existing & kKeptAttributes) != 0 &&
      !::SetFileAttributesW(temporary.c_str(), existing & kKeptAttributes))
    return LastErrno();
  if (::MoveFileExW(temporary.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return 0;
  const int error = LastErrno();
  // Windows refuses the replacement of a file in use as access denied; opening it tells which.
  return error == EACCES && InUse(target) ? EBUSY : error;
}

// Windows' own rename never replaces unless asked to, on every file system.
int RenameNoReplace(const std::string& from, const std::string& to) {
  return ::MoveFileExW(WideOf(from).c_str(), WideOf(to).c_str(), MOVEFILE_WRITE_THROUGH)
             ? 0
             : LastErrno();
}
