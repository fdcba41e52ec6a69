#pragma once

#include <array>
#include <cstddef>
#include <streambuf>
#include <string>

// Reopens on the null device each of standard input, output and error that is closed, so that no
// file the run opens takes its place; ends the process with failureStatus where it cannot. True
// when standard output was closed.
bool ReopenClosedStandardStreams(int failureStatus);

// What a stream shows on, for a line drawn again in place.
enum class TTerminal {
  None,     // no terminal: a file, a pipe, the null device
  Plain,    // a terminal that shows escape sequences as text (a console before Windows 10)
  Escapes,  // a terminal that takes escape sequences
};

// What standard error shows on. A Windows console is switched to take escape sequences where it
// has them, and stays so after the run.
TTerminal StandardErrorTerminal();

// Standard output, checked: the first failed write is kept, and what follows it is dropped. A
// broken pipe removes the run's temporary files and ends the process quietly with status 141.
class TStandardOutput final : public std::streambuf {
 public:
  // closed: descriptor 1 was closed at start, so anything printed fails.
  explicit TStandardOutput(bool closed) : closed_(closed) {}

  // Flushes and closes descriptor 1. Returns "" or the reason of the first failure.
  std::string Close();

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* data, std::streamsize size) override;
  int sync() override;

 private:
  bool Flush();
  void Send(const char* data, std::size_t size);

  std::array<char, 1 << 16> buffer_;
  std::size_t used_ = 0;
  bool closed_;
  std::string failure_;
};
