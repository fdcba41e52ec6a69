/*
 * Does the Windows work of the file layer with Win32 calls, and raises read failures as errors
 * that name the path. Paths arrive as UTF-8 and are widened before each system call. Saving goes
 * through TOutputFile, whose Write calls back into WriteAll here, so the two depend on each other.
 */
#include <io.h>
#include <windows.h>
// Windows names its own call ReplaceFile too; here the name is the file layer's.
#undef ReplaceFile

#include <cerrno>

#include "platform/error.h"
#include "platform/file_mask.h"
#include "platform/files.h"
#include "platform/output_file.h"
#include "platform/system_error.h"
#include "platform/wide_text.h"
#include "platform/wildcards.h"
#include "platform/windows_error.h"

namespace {

// Reads handle to its end; false with the error number set in error when the system refuses.
bool ReadToEnd(HANDLE handle, std::vector<uint8_t>& bytes, int& error) {
  uint8_t chunk[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(handle, chunk, sizeof chunk, &got, nullptr)) {
      error = LastErrno();
      return false;
    }
    // At the end of a file ReadFile succeeds with no bytes, so success with a count of zero is the
    // way out, not an error.
    if (got == 0) return true;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
}

}  // namespace

bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    // _write takes an unsigned count and returns an int, so a step stays at 1 GiB or below: 2.5
    // GiB goes out as 1, 1 and 0.5 GiB.
    const unsigned step = size > (1u << 30) ? 1u << 30 : static_cast<unsigned>(size);
    const int done = ::_write(fd, bytes, step);
    if (done < 0) return false;
    // No progress without an error would repeat this loop for ever, so it is reported as a full
    // disk.
    if (done == 0) {
      errno = ENOSPC;
      return false;
    }
    bytes += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  const std::wstring wide = WideOf(path);
  // Opening a folder with CreateFileW fails as access denied; asking first lets the message say
  // that the path is a folder.
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    ThrowFileError(TFileAction::Read, path, EISDIR);
  // Others may go on reading and writing it, as the game does with its own files.
  const HANDLE handle =
      ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) ThrowFileError(TFileAction::Open, path, LastErrno());
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    ::CloseHandle(handle);
    throw Exception(FileErrorText(TFileAction::Read, path,
                                  InMessageLanguage("这不是普通文件", "it is not a regular file")));
  }
  std::vector<uint8_t> bytes;
  LARGE_INTEGER size{};
  // The size just saves reallocations. Reading still goes on to the end, so a file that grows
  // meanwhile is not cut short.
  if (::GetFileSizeEx(handle, &size)) bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  int error = 0;
  const bool read = ReadToEnd(handle, bytes, error);
  ::CloseHandle(handle);
  if (!read) ThrowFileError(TFileAction::Read, path, error);
  return bytes;
}

void ReplaceFile(const std::string& path, std::span<const std::span<const uint8_t>> parts,
                 TOutputReplace replace) {
  // If a Write throws, Commit is skipped and the destructor discards the output.
  TOutputFile file(path, {.Sync = TOutputSync::ToDisk, .Replace = replace});
  for (const auto& part : parts) file.Write(part);
  file.Commit();
}

bool FileExists(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(WideOf(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool MaskMatches(const std::string& mask, const std::string& name) {
  return WildcardMatches(mask, name);
}

std::string ProgramFolder() {
  std::wstring self(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    if (length == 0) return std::string(".") + kPathSeparator;
    // A buffer that is too small is filled with a cut path and its own size is returned, so an
    // equal length means trying again with 520 characters, then 1040.
    if (length < self.size()) {
      self.resize(length);
      break;
    }
    self.resize(self.size() * 2);
  }
  return Utf8Of(self.substr(0, self.find_last_of(L"\\/") + 1));
}
