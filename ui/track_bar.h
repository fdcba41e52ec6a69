#pragma once

#include <cstdint>
#include <functional>

#include <QSlider>

// A horizontal slider over 0 ... kMaxPosition with a tick at each end. OnChange runs for every
// change of the position: at once when code moves it, and per change notification of a drag.
class TTrackBar : public QSlider {
 public:
  static constexpr int kMaxPosition = 512;

  explicit TTrackBar(QWidget* parent = nullptr);

  int Position() const { return value(); }
  // Clamps position to 0 ... kMaxPosition; when that moves the slider, runs OnChange before
  // returning, otherwise does nothing.
  void SetPosition(int64_t position);

  std::function<void()> OnChange;
};
