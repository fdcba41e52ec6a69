#pragma once

#include <cstdint>
#include <functional>

#include <QSlider>

// A horizontal slider over 0 ... maxPosition with a tick at each end. OnChange runs for every
// change of the position: at once when code moves it, and per change notification of a drag.
class TTrackBar : public QSlider {
 public:
  explicit TTrackBar(int maxPosition, QWidget* parent = nullptr);

  int Position() const { return value(); }
  // Moves the slider to position, which lies in its range, and runs OnChange before returning;
  // does nothing when the slider is there already.
  void SetPosition(int position);

  std::function<void()> OnChange;
};
