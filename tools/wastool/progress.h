#pragma once

#include <cstddef>
#include <ostream>

// A one-line progress bar redrawn in place on a terminal. Disabled, it writes nothing.
class TProgressBar {
 public:
  // Nothing is drawn for a total of one or none.
  TProgressBar(std::ostream& out, std::size_t total, bool enabled)
      : out_(out), total_(total), enabled_(enabled) {}
  ~TProgressBar() { Hide(); }
  TProgressBar(const TProgressBar&) = delete;
  TProgressBar& operator=(const TProgressBar&) = delete;

  void Show(std::size_t done) { Show(done, total_); }
  // Shows done of total, which replaces the total given at creation.
  void Show(std::size_t done, std::size_t total);
  // Clears the line, so that other text can be written; the next Show draws it again.
  void Hide();

 private:
  std::ostream& out_;
  std::size_t total_;
  bool enabled_;
  bool shown_ = false;
};
