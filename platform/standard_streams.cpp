#include "platform/standard_streams.h"

#include <algorithm>
#include <cerrno>

#include "platform/files.h"
#include "platform/system_error.h"
#include "platform/temporary_files.h"

namespace {

// The status of a run whose reader went away, as SIGPIPE ends it on Linux.
constexpr int kBrokenPipeStatus = 141;
constexpr int kStandardOutputFd = 1;

}  // namespace

void TStandardOutput::Send(const char* data, std::size_t size) {
  if (!failure_.empty() || size == 0) return;
  if (closed_) {
    failure_ = "it is closed";
    return;
  }
  if (WriteAll(kStandardOutputFd, data, size)) return;
  // With SIGPIPE ignored by the caller the broken pipe shows here, and ends the run as the
  // signal would.
  if (errno == EPIPE) RemoveTemporariesAndExit(kBrokenPipeStatus);
  failure_ = SystemErrorText(errno);
}

bool TStandardOutput::Flush() {
  Send(buffer_.data(), used_);
  used_ = 0;
  return failure_.empty();
}

TStandardOutput::int_type TStandardOutput::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return Flush() ? 0 : traits_type::eof();
  if (used_ == buffer_.size() && !Flush()) return traits_type::eof();
  buffer_[used_++] = traits_type::to_char_type(c);
  return c;
}

std::streamsize TStandardOutput::xsputn(const char* data, std::streamsize size) {
  const auto count = static_cast<std::size_t>(size);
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
