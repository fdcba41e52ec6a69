#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "platform/standard_streams.h"
#include "platform/system_error.h"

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

std::string TStandardOutput::Close() {
  Flush();
  if (::_close(1) != 0 && failure_.empty() && !closed_) failure_ = SystemErrorText(errno);
  return failure_;
}

TTerminal StandardErrorTerminal() {
  const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  // A console that shows '\r' as a character cannot draw a line again.
  if (::GetConsoleMode(err, &mode) == 0 || (mode & ENABLE_PROCESSED_OUTPUT) == 0)
    return TTerminal::None;
  // A console shows escape sequences as text until it is told to take them, which one before
  // Windows 10 refuses.
  const DWORD escapes = mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
  return mode == escapes || ::SetConsoleMode(err, escapes) ? TTerminal::Escapes : TTerminal::Plain;
}
