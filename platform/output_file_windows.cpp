#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/folder_of.h"
#include "platform/output_file.h"
#include "platform/system_error.h"
#include "platform/temporary_files.h"
#include "platform/wide_text.h"
#include "platform/windows_error.h"

namespace {

// The new temporary file, opened for writing and shared with no reader or writer, as a
// descriptor; -1 with errno set when it cannot be made. It may be deleted while open, so that a
// Ctrl+C removes it with the process's end.
int CreateUnsharedFile(const std::string& path) {
  const HANDLE handle = ::CreateFileW(WideOf(path).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = LastErrno();
    return -1;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (fd < 0) ::CloseHandle(handle);
  return fd;
}

// Whether path names a device (NUL, CON, \\.\NUL, a pipe): Windows names its devices "\\.\NAME",
// whatever folder or extension a path gives them ("C:\\x\\NUL.png").
bool IsDevice(const std::wstring& path) {
  const DWORD length = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  std::wstring full(length, L'\0');
  return length != 0 && ::GetFullPathNameW(path.c_str(), length, full.data(), nullptr) != 0 &&
         full.starts_with(LR"(\\.\)");
}

// The device path opened for writing, as a descriptor; -1 for a volume (\\.\C:), which takes no
// file's bytes.
int OpenDevice(const std::string& path) {
  const HANDLE handle =
      ::CreateFileW(WideOf(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) ThrowFileError(TFileAction::Create, path, LastErrno());
  const DWORD type = ::GetFileType(handle);
  if (type != FILE_TYPE_CHAR && type != FILE_TYPE_PIPE) {
    ::CloseHandle(handle);
    return -1;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(handle);
    ThrowFileError(TFileAction::Create, path, EMFILE);
  }
  return fd;
}

// Copies the bytes of from, from where it stands, to to; 0 or the error number.
int CopyAll(HANDLE from, HANDLE to) {
  char buffer[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(from, buffer, sizeof buffer, &got, nullptr)) return LastErrno();
    if (got == 0) return 0;
    DWORD written = 0;
    if (!::WriteFile(to, buffer, got, &written, nullptr)) return LastErrno();
    if (written != got) return ENOSPC;
  }
}

// Creates the claim name only where no file has that name, holding text; 0, or -1 with errno set.
int MakeClaim(const std::string& name, const std::string& text) {
  const int fd = CreateUnsharedFile(name);
  if (fd < 0) return -1;
  int error = WriteAll(fd, text.data(), text.size()) ? 0 : errno;
  if (::_close(fd) != 0 && error == 0) error = errno;
  if (error == 0) return 0;
  ::DeleteFileW(WideOf(name).c_str());
  errno = error;
  return -1;
}

bool Exists(const std::string& path) {
  return ::GetFileAttributesW(WideOf(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(WideOf(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

// Windows makes no promise for links: the path is taken as it is.
std::string FollowLinks(const std::string& path) { return path; }

TOutputFile::TOutputFile(const std::string& path, TOutputOptions options)
    : path_(path), options_(options) {
  if (!options_.Exclusive) RemoveEndedTemporariesOnce();
  try {
    Open();
  } catch (...) {
    Discard();
    throw;
  }
}

void TOutputFile::Open() {
  const bool keep = options_.Replace == TOutputReplace::Never;
  const std::wstring wide = WideOf(path_);
  const bool device = IsDevice(wide);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (keep && !options_.Exclusive && (exists || device)) throw EOutputExists(path_, false);
  // A device cannot be replaced by a file: it takes the bytes as they come.
  if (device && (fd_ = OpenDevice(path_)) >= 0) return;
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    ThrowFileError(TFileAction::Create, path_, EISDIR);
  if (exists && (attributes & FILE_ATTRIBUTE_READONLY))
    throw Exception(FileErrorText(TFileAction::Create, path_,
                                  InMessageLanguage("文件是只读的", "the file is read-only")));
  target_ = FollowLinks(path_);
  if (options_.Exclusive) {
    TakeClaim(MakeClaim);
    // It looks once it holds the claim, so that a rival that just committed is seen.
    if (keep && Exists(path_)) throw EOutputExists(path_, false);
  }
  CreateTemporary([](const std::string& name) { return CreateUnsharedFile(name); });
}

void TOutputFile::CloseFile() {
  if (fd_ < 0) ThrowFileError(TFileAction::Write, path_, EBADF);
  int error = 0;
  if (!temporary_.empty() && options_.Sync == TOutputSync::ToDisk &&
      !::FlushFileBuffers(reinterpret_cast<HANDLE>(::_get_osfhandle(fd_))))
    error = LastErrno();
  if (::_close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  closed_ = true;
  if (error != 0) {
    Discard();
    ThrowFileError(TFileAction::Write, path_, error);
  }
}

void TOutputFile::CommitFile() {
  if (options_.Commit == TOutputCommit::InPlace && CopyIntoExisting()) return;
  CloseAndRename();
}

bool TOutputFile::CopyIntoExisting() {
  if (temporary_.empty()) return false;
  const HANDLE target = ::CreateFileW(WideOf(path_).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (target == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_NOT_FOUND) return false;
  int error = target == INVALID_HANDLE_VALUE ? LastErrno() : 0;
  // Windows refuses to open a folder as a file, without saying why.
  if (error != 0 && IsFolder(path_)) error = EISDIR;
  if (error == 0 && ::GetFileType(target) != FILE_TYPE_DISK) {
    ::CloseHandle(target);
    return false;
  }
  // The temporary file shares no reading while it is open: it is read back by name.
  if (fd_ >= 0 && ::_close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  const HANDLE source = error != 0 ? INVALID_HANDLE_VALUE
                                   : ::CreateFileW(WideOf(temporary_).c_str(), GENERIC_READ,
                                                   FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (error == 0 && source == INVALID_HANDLE_VALUE) error = LastErrno();
  if (error == 0) error = CopyAll(source, target);
  if (error == 0 && !::SetEndOfFile(target)) error = LastErrno();
  if (error == 0 && options_.Sync == TOutputSync::ToDisk && !::FlushFileBuffers(target))
    error = LastErrno();
  if (source != INVALID_HANDLE_VALUE) ::CloseHandle(source);
  if (target != INVALID_HANDLE_VALUE) ::CloseHandle(target);
  Discard();
  if (error != 0) ThrowFileError(TFileAction::Write, path_, error);
  return true;
}

void TOutputFile::Discard() {
  ReleaseClaim();
  if (fd_ >= 0) ::_close(fd_);
  fd_ = -1;
  closed_ = false;
  if (temporary_.empty()) return;
  ::DeleteFileW(WideOf(temporary_).c_str());
  UnregisterTemporary(temporary_.c_str());
  temporary_.clear();
}
