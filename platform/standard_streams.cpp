#include "platform/standard_streams.h"

#include <algorithm>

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
