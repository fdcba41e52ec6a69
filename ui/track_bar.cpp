#include "ui/track_bar.h"

#include <algorithm>

#include <QSignalBlocker>

#include "ui/handler_guard.h"

TTrackBar::TTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  setRange(0, kMaxPosition);
  setSingleStep(1);
  setPageStep(2);
  setTickPosition(QSlider::TicksBelow);
  setTickInterval(kMaxPosition);
  // Only the user's moves arrive here; SetPosition blocks the signal and calls OnChange itself.
  connect(this, &QSlider::valueChanged, this, [this] {
    RunGuarded([this] {
      if (OnChange) OnChange();
    });
  });
}

void TTrackBar::SetPosition(int64_t position) {
  const int clamped = static_cast<int>(std::clamp<int64_t>(position, 0, kMaxPosition));
  if (clamped == value()) return;
  {
    const QSignalBlocker blocker(this);
    setValue(clamped);
  }
  if (OnChange) OnChange();
}
