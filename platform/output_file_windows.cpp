#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "platform/error.h"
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

bool Exists(const std::string& path) {
  return ::GetFileAttributesW(WideOf(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

// Windows makes no promise for links: the path is taken as it is.
std::string FollowLinks(const std::string& path) { return path; }

TOutputFile::TOutputFile(const std::string& path, TOutputOptions options)
    : path_(path), options_(options) {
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
  CreateTemporary([](const std::string& name) { return CreateUnsharedFile(name); });
  // An exclusive output looks once it holds its name, so that a rival that just committed is seen.
  if (keep && options_.Exclusive && Exists(path_)) {
    Discard();
    throw EOutputExists(path_, false);
  }
}

void TOutputFile::Close() {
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

void TOutputFile::Commit() { CloseAndRename(); }

void TOutputFile::Discard() {
  if (fd_ >= 0) ::_close(fd_);
  fd_ = -1;
  closed_ = false;
  if (temporary_.empty()) return;
  ::DeleteFileW(WideOf(temporary_).c_str());
  UnregisterTemporary(temporary_.c_str());
  temporary_.clear();
}
