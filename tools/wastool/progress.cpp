/*
 * Redraws one terminal line in place and remembers whether a bar stands there, so that clearing an
 * undrawn bar writes nothing.
 */
#include "tools/wastool/progress.h"

#include <string>

namespace {
constexpr std::size_t kBarWidth = 30;
}

void TProgressBar::Show(std::size_t done, std::size_t total) {
  total_ = total;
  if (!enabled_ || total_ <= 1) return;
  // Rounds down: 1 of 4 fills 30 * 1 / 4 = 7 places.
  const std::size_t filled = kBarWidth * done / total_;
  out_ << '\r' << '[' << std::string(filled, '#') << std::string(kBarWidth - filled, '.') << "] "
       << done << '/' << total_ << std::flush;
  shown_ = true;
}

void TProgressBar::Hide() {
  if (!shown_) return;
  // Carriage return, then erase to the end of the line.
  out_ << "\r\x1b[K" << std::flush;
  shown_ = false;
}
