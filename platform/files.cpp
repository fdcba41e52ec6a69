#include "platform/files.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>

#include "platform/error.h"

namespace {

std::string Reason(int error) {
  switch (error) {
    case ENOENT:
      return "文件或文件夹不存在";
    case EACCES:
    case EPERM:
      return "没有访问权限";
    case ENOSPC:
      return "磁盘空间不足";
    case EFBIG:
      return "文件太大";
    case EISDIR:
      return "这是一个文件夹";
    case EROFS:
      return "磁盘是只读的";
    default:
      return "系统错误 " + std::to_string(error);
  }
}

[[noreturn]] void Fail(const char* what, const std::string& path, int error) {
  throw Exception(std::string(what) + "“" + path + "”：" + Reason(error));
}

// Writes all of size bytes; false with errno set when the system refuses.
bool WriteAll(int fd, const uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t done = ::write(fd, data, size);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (done == 0) {
      errno = ENOSPC;
      return false;
    }
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

// The name with ASCII letters in lower case, as the mask compares them.
std::string FoldCase(std::string name) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("无法打开文件", path, errno);
  std::vector<uint8_t> bytes;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
    ::close(fd);
    Fail("无法读取文件", path, error);
  }
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  uint8_t chunk[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      Fail("无法读取文件", path, error);
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  ::close(fd);
  return bytes;
}

void ReplaceFile(const std::string& path, std::span<const std::span<const uint8_t>> parts) {
  // "dir/name" gets the temporary "dir/.name.XXXXXX", "name" gets ".name.XXXXXX".
  const auto slash = path.rfind(kPathSeparator);
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::string temp = path.substr(0, nameStart) + "." + path.substr(nameStart) + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) Fail("无法创建文件", path, errno);

  int error = 0;
  for (const auto& part : parts) {
    if (!WriteAll(fd, part.data(), part.size())) {
      error = errno;
      break;
    }
  }
  struct stat existing {};
  const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? existing.st_mode & 07777 : [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  if (error == 0 && ::fchmod(fd, mode) != 0) error = errno;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    Fail("无法写入文件", path, error);
  }
}

TFileWriter::TFileWriter(const std::string& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) Fail("无法创建文件", path, errno);
}

TFileWriter::~TFileWriter() {
  if (fd_ >= 0) ::close(fd_);
}

void TFileWriter::Write(const void* data, std::size_t size) {
  if (!WriteAll(fd_, static_cast<const uint8_t*>(data), size)) Fail("无法写入文件", path_, errno);
}

void TFileWriter::Close() {
  const int fd = fd_;
  fd_ = -1;
  if (fd >= 0 && ::close(fd) != 0) Fail("无法写入文件", path_, errno);
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& mask) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    std::string name = it->path().filename().string();
    if (::fnmatch(mask.c_str(), name.c_str(), FNM_CASEFOLD) == 0) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string foldedA = FoldCase(a), foldedB = FoldCase(b);
    return foldedA != foldedB ? foldedA < foldedB : a < b;
  });
  return names;
}

std::string ProgramFolder() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::string(".") + kPathSeparator;
  return self.parent_path().string() + kPathSeparator;
}
