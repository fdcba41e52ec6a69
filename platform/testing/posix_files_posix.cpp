/*
 * Wraps POSIX calls on FIFOs, owners and descriptors for the tests, turning most failures into
 * std::runtime_error. Descriptors are returned as plain ints that the caller must close, through
 * CloseDescriptor or by ReadToEnd.
 */
#include "platform/testing/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

void MakeFifo(const std::string& path) {
  if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("cannot make FIFO " + path);
}

std::string ReadFifoAround(const std::string& path, const std::function<void()>& write) {
  // O_NONBLOCK lets the open succeed without a writer. It also keeps the reads below from waiting:
  // they give 0 with no writer left, or -1 if one is open but has sent nothing.
  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (reader < 0) throw std::runtime_error("cannot open FIFO " + path);
  std::string text;
  try {
    // Nothing is read until write returns, so its output must fit in the FIFO's buffer.
    write();
    char buffer[4096];
    for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) > 0;)
      text.append(buffer, static_cast<std::size_t>(got));
  } catch (...) {
    ::close(reader);
    throw;
  }
  ::close(reader);
  return text;
}

TOwner OwnerOf(const std::string& path) {
  struct stat info {};
  // stat follows symbolic links, so the owner is that of the target.
  if (::stat(path.c_str(), &info) != 0) throw std::runtime_error("cannot read " + path);
  return {info.st_uid, info.st_gid};
}

void SetOwner(const std::string& path, TOwner owner) {
  if (::chown(path.c_str(), owner.User, owner.Group) != 0)
    throw std::runtime_error("cannot give " + path + " another owner");
}

// There is no call that only reads the mask; restore it by passing the returned value back.
unsigned SetUmask(unsigned mask) { return ::umask(static_cast<mode_t>(mask)); }

int OpenForWriting(const std::string& path) {
  // Without O_CREAT or O_TRUNC the file must exist and keeps its contents.
  const int fd = ::open(path.c_str(), O_WRONLY);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  return fd;
}

TPipe MakePipe() {
  int ends[2];
  if (::pipe(ends) != 0) throw std::runtime_error("cannot make a pipe");
  return {ends[0], ends[1]};
}

void CloseDescriptor(int fd) { ::close(fd); }

std::string ReadToEnd(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(got));
  ::close(fd);
  return text;
}

bool RunningAsRoot() { return ::geteuid() == 0; }
