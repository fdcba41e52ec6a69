#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "platform/files.h"
#include "platform/standard_streams.h"
#include "platform/system_error.h"
#include "platform/temporary_files.h"

namespace {

// The status of a run whose reader went away, as SIGPIPE ends it on Linux.
constexpr int kBrokenPipeStatus = 141;

}  // namespace

bool ReopenClosedStandardStreams(int failureStatus) {
  bool outputClosed = false;
  for (int fd : {0, 1, 2}) {
    if (::_get_osfhandle(fd) >= 0) continue;
    const int null = ::_open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
    if (null < 0 || (null != fd && ::_dup2(null, fd) != 0)) ::ExitProcess(failureStatus);
    if (null != fd) ::_close(null);
    if (fd == 1) outputClosed = true;
  }
  // Standard output and error carry the bytes as they are, with no line-end translation, and a
  // console shows the program's UTF-8 text.
  ::_setmode(1, _O_BINARY);
  ::_setmode(2, _O_BINARY);
  ::SetConsoleOutputCP(CP_UTF8);
  return outputClosed;
}

void TStandardOutput::Send(const char* data, std::size_t size) {
  if (!failure_.empty() || size == 0) return;
  if (closed_) {
    failure_ = "it is closed";
    return;
  }
  if (WriteAll(1, data, size)) return;
  if (errno == EPIPE) RemoveTemporariesAndExit(kBrokenPipeStatus);
  failure_ = SystemErrorText(errno);
}

std::string TStandardOutput::Close() {
  Flush();
  if (::_close(1) != 0 && failure_.empty() && !closed_) failure_ = SystemErrorText(errno);
  return failure_;
}

bool StandardErrorIsTerminal() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}
