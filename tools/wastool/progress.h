#pragma once

#include <cstddef>
#include <ostream>

#include "platform/standard_streams.h"

// A one-line progress bar drawn again in place on the terminal its stream shows on; where that is
// none, it writes nothing. It erases itself by an escape sequence where the terminal takes them,
// by spaces where it does not.
class TProgressBar {
 public:
  // Nothing is drawn for a total of one or none.
  TProgressBar(std::ostream& out, std::size_t total, TTerminal terminal)
      : out_(out), total_(total), terminal_(terminal) {}
  ~TProgressBar() { Hide(); }
  TProgressBar(const TProgressBar&) = delete;
  TProgressBar& operator=(const TProgressBar&) = delete;

  // Whether it draws at all: text for the same screen must then be out before the next Show.
  bool Enabled() const { return terminal_ != TTerminal::None; }
  void Show(std::size_t done) { Show(done, total_); }
  // Shows done of total, which replaces the total given at creation.
  void Show(std::size_t done, std::size_t total);
  // Clears the line, so that other text can be written; the next Show draws it again.
  void Hide();

 private:
  std::ostream& out_;
  std::size_t total_;
  TTerminal terminal_;
  std::size_t width_ = 0;  // of the widest bar on the line since it was last cleared
  bool shown_ = false;
};
