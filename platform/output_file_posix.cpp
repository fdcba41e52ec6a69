#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/folder_of.h"
#include "platform/system_error.h"
#include "platform/temporary_files.h"

namespace {

// The system's own limit on links followed in one path.
constexpr int kMaxLinkDepth = 40;

// A descriptor's file as a path that linkat follows, through /proc.
std::string FdPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Whether unnamed files can be given names: /proc shows the process's descriptors.
bool CanLinkUnnamed() {
  static const bool can = ::access("/proc/self/fd", X_OK) == 0;
  return can;
}

// Copies the bytes of descriptor from, from its start, to descriptor to: their number, or -1 with
// errno set.
off_t CopyAll(int from, int to) {
  char buffer[1 << 16];
  for (off_t offset = 0;;) {
    const ssize_t got = ::pread(from, buffer, sizeof buffer, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) return offset;
    if (!WriteAll(to, buffer, static_cast<std::size_t>(got))) return -1;
    offset += got;
  }
}

bool IsEntry(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// Gives the file the owner, group and permission bits of the existing one it replaces (owner and
// group where the process may set them; otherwise the writer's own); 0 or the error.
int KeepOwnerAndMode(int fd, const struct stat& existing) {
  if ((existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) &&
      ::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
    [[maybe_unused]] const int groupOnly = ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid);
  }
  return ::fchmod(fd, existing.st_mode & 07777) == 0 ? 0 : errno;
}

// Creates the claim name only where no file has that name, holding text; 0, or -1 with errno set.
int MakeClaim(const std::string& name, const std::string& text) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  int error = WriteAll(fd, text.data(), text.size()) ? 0 : errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) return 0;
  ::unlink(name.c_str());
  errno = error;
  return -1;
}

}  // namespace

std::string FollowLinks(const std::string& path) {
  std::string current = path;
  for (int depth = 0;; ++depth) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    if (depth == kMaxLinkDepth) ThrowFileError(TFileAction::Create, path, ELOOP);
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(current, error);
    if (error) ThrowFileError(TFileAction::Create, path, error.value());
    current = target.is_absolute() ? target.string() : FolderOf(current) + target.string();
  }
}

TOutputFile::TOutputFile(const std::string& path, TOutputOptions options)
    : path_(path), options_(options) {
  if (!options_.Exclusive) RemoveEndedTemporariesOnce();
  if (options_.LookUpNameAtCommit && options_.Replace == TOutputReplace::Allowed &&
      !options_.Exclusive && OpenUnnamed(0666)) {
    target_ = path_;
    nameUnchecked_ = true;
    return;
  }
  try {
    OpenLookedUp();
  } catch (...) {
    Discard();
    throw;
  }
}

bool TOutputFile::OpenUnnamed(unsigned mode) {
  if (!CanLinkUnnamed()) return false;
  const std::string folder = FolderOf(target_.empty() ? path_ : target_);
  fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, mode);
  unnamed_ = fd_ >= 0;
  return unnamed_;
}

void TOutputFile::OpenLookedUp() {
  const bool keep = options_.Replace == TOutputReplace::Never;
  struct stat existing {};
  const bool isEntry = ::lstat(path_.c_str(), &existing) == 0;
  if (keep && !options_.Exclusive && isEntry) throw EOutputExists(path_, false);
  const bool isLink = isEntry && S_ISLNK(existing.st_mode);
  const bool exists = isLink ? ::stat(path_.c_str(), &existing) == 0 : isEntry;
  if (exists && S_ISDIR(existing.st_mode)) ThrowFileError(TFileAction::Create, path_, EISDIR);
  if (exists && !S_ISREG(existing.st_mode)) {
    // A device or FIFO (/dev/stdout to a pipe too) cannot be replaced by a file: it takes the
    // bytes as they come.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) ThrowFileError(TFileAction::Create, path_, errno);
    return;
  }
  target_ = isLink ? FollowLinks(path_) : path_;
  // The kernel applies the umask to a new file's bits; an existing file's are copied below.
  const mode_t mode = exists ? existing.st_mode & 0777 : 0666;
  if (options_.Exclusive) {
    TakeClaim(MakeClaim);
    // It looks once it holds the claim, so that a rival that just committed is seen.
    if (keep && IsEntry(path_)) throw EOutputExists(path_, false);
  }
  // A file system without unnamed files takes a named one.
  if (!exists && OpenUnnamed(mode)) return;
  // Readable for a commit that copies it into the existing file.
  CreateTemporary([&](const std::string& name) {
    return ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  });
  if (!exists) return;
  if (const int error = KeepOwnerAndMode(fd_, existing); error != 0) {
    Discard();
    ThrowFileError(TFileAction::Create, path_, error);
  }
}

void TOutputFile::TakeExistingName() {
  nameUnchecked_ = false;
  struct stat existing {};
  // Removed again meanwhile: the file is named as a new one.
  if (::lstat(path_.c_str(), &existing) != 0) return;
  if (S_ISREG(existing.st_mode)) {
    if (const int error = KeepOwnerAndMode(fd_, existing); error != 0) {
      Discard();
      ThrowFileError(TFileAction::Create, path_, error);
    }
    return;
  }
  // A link, device, FIFO or folder: the bytes are written again the way such a name takes them.
  const int written = fd_;
  fd_ = -1;
  unnamed_ = false;
  target_.clear();
  try {
    OpenLookedUp();
    CopyFrom(written);
  } catch (...) {
    ::close(written);
    throw;
  }
  ::close(written);
}

void TOutputFile::CopyFrom(int fd) {
  if (CopyAll(fd, fd_) < 0) ThrowFileError(TFileAction::Write, path_, errno);
}

bool TOutputFile::CopyIntoExisting() {
  if (temporary_.empty() && !unnamed_) return false;
  // Without waiting for a reader: a FIFO that appeared meanwhile is no file to copy into.
  const int target = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (target < 0 && (errno == ENOENT || errno == ENXIO)) return false;
  struct stat info {};
  int error = target < 0 || ::fstat(target, &info) != 0 ? errno : 0;
  if (error == 0 && !S_ISREG(info.st_mode)) {
    ::close(target);
    return false;
  }
  // A closed output reads its temporary file back by name.
  const int source = fd_ >= 0 ? fd_ : ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
  if (error == 0 && source < 0) error = errno;
  off_t size = 0;
  if (error == 0 && (size = CopyAll(source, target)) < 0) error = errno;
  // Written over the old bytes and cut after: what fits in the old file's blocks takes no new
  // ones from a full disk.
  if (error == 0 && ::ftruncate(target, size) != 0) error = errno;
  if (error == 0 && options_.Sync == TOutputSync::ToDisk && ::fsync(target) != 0) error = errno;
  if (target >= 0 && ::close(target) != 0 && error == 0) error = errno;
  if (source >= 0 && source != fd_) ::close(source);
  Discard();
  if (error != 0) ThrowFileError(TFileAction::Write, path_, error);
  return true;
}

bool TOutputFile::LinkToTarget() {
  int error = 0;
  if (options_.Sync == TOutputSync::ToDisk && ::fsync(fd_) != 0) error = errno;
  if (error == 0 &&
      ::linkat(AT_FDCWD, FdPath(fd_).c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) != 0)
    error = errno;
  if (error == EEXIST && options_.Replace == TOutputReplace::Allowed) {
    // The name is taken: the file replaces it through a temporary name.
    if (nameUnchecked_) TakeExistingName();
    return false;
  }
  if (error == 0 && ::close(fd_) != 0) error = errno;
  fd_ = -1;
  unnamed_ = false;
  if (error != 0) {
    Discard();
    if (error == EEXIST) throw EOutputExists(path_, true);
    ThrowFileError(TFileAction::Write, path_, error);
  }
  return true;
}

void TOutputFile::NameUnnamed() {
  const int fd = fd_;
  CreateTemporary([&](const std::string& name) {
    return ::linkat(AT_FDCWD, FdPath(fd).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0
               ? fd
               : -1;
  });
  unnamed_ = false;
}

void TOutputFile::CloseFile() {
  if (fd_ < 0) ThrowFileError(TFileAction::Write, path_, EBADF);
  if (nameUnchecked_) TakeExistingName();
  // An unnamed file ends with its last descriptor.
  if (unnamed_) NameUnnamed();
  int error = 0;
  if (!temporary_.empty() && options_.Sync == TOutputSync::ToDisk && ::fsync(fd_) != 0)
    error = errno;
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  closed_ = true;
  if (error != 0) {
    Discard();
    ThrowFileError(TFileAction::Write, path_, error);
  }
}

void TOutputFile::CommitFile() {
  if (options_.Commit == TOutputCommit::InPlace && CopyIntoExisting()) return;
  if (unnamed_ && fd_ >= 0 && LinkToTarget()) return;
  CloseAndRename();
}

void TOutputFile::Discard() {
  ReleaseClaim();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  unnamed_ = false;
  closed_ = false;
  if (temporary_.empty()) return;
  ::unlink(temporary_.c_str());
  UnregisterTemporary(temporary_.c_str());
  temporary_.clear();
}
