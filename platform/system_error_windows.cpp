/*
 * Maps Windows error codes to errno values and words both kinds for messages. A code with a close
 * errno counterpart becomes that value, and one without is shifted up by kWindowsErrorBase, so a
 * single int carries either kind. SystemDescription tells them apart by comparing with that base.
 */
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "platform/system_error.h"
#include "platform/wide_text.h"
#include "platform/windows_error.h"

int ErrnoOf(unsigned long windowsError) {
  switch (windowsError) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return EBUSY;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    default:
      // The code stays recoverable: SystemDescription subtracts the base again to ask Windows for
      // its text.
      return kWindowsErrorBase + static_cast<int>(windowsError);
  }
}

// Call this straight after the failed call, since another API call may overwrite the thread's last
// error.
int LastErrno() { return ErrnoOf(::GetLastError()); }

namespace {

// text with the error's number, bracketed in the message language.
std::string Numbered(const std::string& text, unsigned long number) {
  return text + InMessageLanguage("（错误 ", " (error ") + std::to_string(number) +
         InMessageLanguage("）", ")");
}

}  // namespace

std::string SystemDescription(int error) {
  // ErrnoOf folds sharing, lock and mapped-file errors into EBUSY, so it gets a text naming that
  // cause, without a number.
  if (error == EBUSY)
    return InMessageLanguage("文件正被另一个程序使用", "another program is using the file");
  if (error < kWindowsErrorBase)
    return Numbered(std::strerror(error), static_cast<unsigned long>(error));
  const DWORD code = static_cast<DWORD>(error - kWindowsErrorBase);
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the function stores a pointer to its own buffer in text, hence the cast
  // of text's address and the LocalFree below. IGNORE_INSERTS leaves marks such as %1 as they are,
  // because no arguments are passed.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring description(text, length);
  ::LocalFree(text);
  // System messages end with a full stop and a line break, which would split the text from its
  // number: "The handle is invalid.\r\n" becomes "The handle is invalid (error 6)".
  while (!description.empty() &&
         (description.back() == L'\n' || description.back() == L'\r' || description.back() == L'.'))
    description.pop_back();
  return Numbered(Utf8Of(description), code);
}
