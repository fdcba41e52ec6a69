/*
 * Takes a file's identity from its volume serial number and 64-bit file index, read through a
 * handle opened with no access rights.
 */
#include <windows.h>

#include "platform/file_identity.h"
#include "platform/wide_text.h"
#include "platform/windows_error.h"

int IdentityOf(const std::string& path, TFileIdentity& identity) {
  // Backup semantics let a folder be opened too; links are followed.
  const HANDLE handle =
      ::CreateFileW(WideOf(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastErrno();
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = ::GetFileInformationByHandle(handle, &info) != 0;
  // The error is fetched before CloseHandle, which may change the thread's last error.
  const int error = known ? 0 : LastErrno();
  ::CloseHandle(handle);
  if (!known) return error;
  // High half 1 and low half 2 make Node 0x100000002.
  identity = {info.dwVolumeSerialNumber,
              (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  return 0;
}
