#include "tools/wastool/progress.h"

#include <algorithm>
#include <string>

namespace {
constexpr std::size_t kBarWidth = 30;
}

void TProgressBar::Show(std::size_t done, std::size_t total) {
  total_ = total;
  if (!Enabled() || total_ <= 1) return;
  const std::size_t filled = kBarWidth * done / total_;
  std::string bar = '[' + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "] " +
                    std::to_string(done) + '/' + std::to_string(total_);
  width_ = std::max(width_, bar.size());
  // Without the erase of the escapes, a shorter bar covers what a longer one left.
  if (terminal_ == TTerminal::Plain) bar.resize(width_, ' ');
  out_ << '\r' << bar << std::flush;
  shown_ = true;
}

void TProgressBar::Hide() {
  if (!shown_) return;
  if (terminal_ == TTerminal::Escapes)
    // Carriage return, then erase to the end of the line.
    out_ << "\r\x1b[K";
  else
    out_ << '\r' << std::string(width_, ' ') << '\r';
  out_ << std::flush;
  width_ = 0;
  shown_ = false;
}
