/*
 * Carries the run's printed text to descriptor 1 and remembers whether that worked. Text collects
 * in a 64 KiB buffer and leaves through Flush and Send; once failure_ is set, Send drops
 * everything, so the first reason survives. ReopenClosedStandardStreams has to run before other
 * files are opened, and FinishRun comes last because it closes the descriptor.
 */
#include "tools/wastool/standard_output.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files.h"
#include "platform/system_error.h"
#include "platform/temporary_files.h"
#include "tools/wastool/tool.h"

bool ReopenClosedStandardStreams() {
  bool outputClosed = false;
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is fd, since those below it are open.
    if (::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) != fd) ::_exit(kExitFailure);
    if (fd == STDOUT_FILENO) outputClosed = true;
  }
  return outputClosed;
}

void TStandardOutput::Send(const char* data, std::size_t size) {
  if (!failure_.empty() || size == 0) return;
  if (closed_) {
    failure_ = "it is closed";
    return;
  }
  if (WriteAll(STDOUT_FILENO, data, size)) return;
  // With SIGPIPE ignored by the caller the broken pipe shows here, and ends the run as the
  // signal would.
  if (errno == EPIPE) RemoveTemporariesAndExit(128 + SIGPIPE);
  failure_ = SystemErrorText(errno);
}

bool TStandardOutput::Flush() {
  Send(buffer_.data(), used_);
  // Reset even after a failure, so later text still finds room and is simply dropped.
  used_ = 0;
  return failure_.empty();
}

TStandardOutput::int_type TStandardOutput::overflow(int_type c) {
  // Called with eof there is no character to store, only a flush; 0 stands for success because it
  // differs from eof.
  if (traits_type::eq_int_type(c, traits_type::eof())) return Flush() ? 0 : traits_type::eof();
  if (used_ == buffer_.size() && !Flush()) return traits_type::eof();
  buffer_[used_++] = traits_type::to_char_type(c);
  return c;
}

std::streamsize TStandardOutput::xsputn(const char* data, std::streamsize size) {
  const auto count = static_cast<std::size_t>(size);
  // With 65000 bytes held, 536 are free: a block of 1000 flushes first and is then buffered. A
  // block of 65536 or more is sent directly, after the flush so that the order holds.
  if (count > buffer_.size() - used_) {
    if (!Flush()) return 0;
    if (count >= buffer_.size()) {
      Send(data, count);
      return failure_.empty() ? size : 0;
    }
  }
  std::copy_n(data, count, buffer_.data() + used_);
  used_ += count;
  return size;
}

int TStandardOutput::sync() { return Flush() ? 0 : -1; }

std::string TStandardOutput::Close() {
  Flush();
  // close can report a write error that came late, but it must not replace an earlier reason.
  if (::close(STDOUT_FILENO) != 0 && failure_.empty() && !closed_)
    failure_ = SystemErrorText(errno);
  return failure_;
}

int FinishRun(TStandardOutput& out, std::ostream& err, int status) {
  const std::string failure = out.Close();
  if (failure.empty()) return status;
  err << "wastool: cannot write to standard output: " << failure << '\n';
  // Raises 0 to 1 but keeps the 2 of a usage error.
  return std::max(status, kExitFailure);
}
