/*
 * Fills closed standard descriptors with the null device, closes standard output with its first
 * failure, and takes a terminal on standard error to accept escape sequences.
 */
#include "platform/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system_error.h"

bool ReopenClosedStandardStreams(int failureStatus) {
  bool outputClosed = false;
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is fd, since those below it are open.
    if (::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) != fd) ::_exit(failureStatus);
    if (fd == STDOUT_FILENO) outputClosed = true;
  }
  return outputClosed;
}

std::string TStandardOutput::Close() {
  Flush();
  // An earlier write's failure is kept over that of close, which may itself be the first to report
  // a delayed write error.
  if (::close(STDOUT_FILENO) != 0 && failure_.empty() && !closed_)
    failure_ = SystemErrorText(errno);
  return failure_;
}

TTerminal StandardErrorTerminal() {
  return ::isatty(STDERR_FILENO) == 1 ? TTerminal::Escapes : TTerminal::None;
}
