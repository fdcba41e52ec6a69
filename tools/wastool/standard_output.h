#pragma once

#include <array>
#include <ostream>
#include <streambuf>

// Reopens on /dev/null each of descriptors 0, 1 and 2 that is closed, so that no file the run
// opens lands on one of them. True when standard output was closed.
bool ReopenClosedStandardStreams();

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

// Ends a run whose command gave status: a failure of standard output is reported on err, and
// makes a successful run fail.
int FinishRun(TStandardOutput& out, std::ostream& err, int status);
