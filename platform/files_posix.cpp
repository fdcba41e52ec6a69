/*
 * Reads, writes and replaces files through POSIX calls, turning errno into exceptions that name
 * the caller's path. ReplaceFile normally hands the parts to TOutputFile; an existing regular file
 * that must keep its inode goes to RewriteInPlace, which writes through WriteAll. The helpers save
 * errno before any call that could change it.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/error.h"
#include "platform/file_mask.h"
#include "platform/folder_of.h"
#include "platform/output_file.h"
#include "platform/system_error.h"

namespace {

// Whether a new file may take path's place: its folder is writable and no other name links to
// it.
bool CanReplace(const std::string& path, const struct stat& existing) {
  if (existing.st_nlink > 1) return false;
  const std::string folder = FolderOf(path);
  // Making and renaming entries needs write and search permission on the folder. AT_EACCESS asks
  // for the effective user, as the later calls will be judged. A bare "x.was" has no folder part,
  // so "." is asked.
  return ::faccessat(AT_FDCWD, folder.empty() ? "." : folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Overwrites target through its existing inode, so hard links and permission bits stay; path
// serves only for messages. The length is checked before the file is opened, so refused content
// leaves it untouched.
void RewriteInPlace(const std::string& path, const std::string& target, const struct stat& existing,
                    std::span<const std::span<const uint8_t>> parts) {
  off_t size = 0;
  for (const auto& part : parts) size += static_cast<off_t>(part.size());
  if (size > existing.st_size)
    throw Exception(FileErrorText(
        TFileAction::Save, path,
        std::string(
            existing.st_nlink > 1
                ? InMessageLanguage("文件另有硬链接", "the file has other hard links")
                : InMessageLanguage("文件所在的文件夹不可写", "its folder cannot be written to")) +
            InMessageLanguage("，而新内容比原文件长", ", and the new content is longer")));
  // The blocks are already the file's, so a full disk cannot cut the new content short.
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) ThrowFileError(TFileAction::Write, path, errno);
  int error = 0;
  // The first error is kept and skips the later steps, but close still runs.
  for (const auto& part : parts)
    if (error == 0 && !WriteAll(fd, part.data(), part.size())) error = errno;
  // Removes the old tail: 8 bytes written over 10 leave 2 to cut off.
  if (error == 0 && ::ftruncate(fd, size) != 0) error = errno;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) ThrowFileError(TFileAction::Write, path, error);
}

}  // namespace

bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    // write may take only part: if 4 of 10 bytes go, the next round starts 4 further on with 6
    // left.
    const ssize_t done = ::write(fd, bytes, size);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (done == 0) {
      // A write that takes nothing sets no errno, and repeating it could go on forever.
      errno = ENOSPC;
      return false;
    }
    bytes += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; the type check below then
  // refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) ThrowFileError(TFileAction::Open, path, errno);
  std::vector<uint8_t> bytes;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    ThrowFileError(TFileAction::Read, path, error);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    if (S_ISDIR(info.st_mode)) ThrowFileError(TFileAction::Read, path, EISDIR);
    throw Exception(FileErrorText(TFileAction::Read, path,
                                  InMessageLanguage("这不是普通文件", "it is not a regular file")));
  }
  // The size only reserves room. The loop reads until read gives 0, so a file that grows meanwhile
  // is still read to its end.
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  uint8_t chunk[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      ThrowFileError(TFileAction::Read, path, error);
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  ::close(fd);
  return bytes;
}

void ReplaceFile(const std::string& path, std::span<const std::span<const uint8_t>> parts,
                 TOutputReplace replace) {
  const std::string target = FollowLinks(path);
  struct stat existing {};
  // With TOutputReplace::Never the first test fails, so an existing file is never rewritten here.
  // A path that stat cannot find also goes on to TOutputFile.
  if (replace == TOutputReplace::Allowed && ::stat(target.c_str(), &existing) == 0 &&
      S_ISREG(existing.st_mode) && !CanReplace(target, existing)) {
    RewriteInPlace(path, target, existing, parts);
    return;
  }
  TOutputFile file(path, {.Sync = TOutputSync::ToDisk, .Replace = replace});
  for (const auto& part : parts) file.Write(part);
  // An exception from Write skips Commit.
  file.Commit();
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool MaskMatches(const std::string& mask, const std::string& name) {
  return ::fnmatch(mask.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

std::string ProgramFolder() {
  std::error_code error;
  // On Linux this link names the running program's file; when it cannot be read, the current
  // folder "./" stands in.
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::string(".") + kPathSeparator;
  return self.parent_path().string() + kPathSeparator;
}
