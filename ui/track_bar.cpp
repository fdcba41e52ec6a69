#include "ui/track_bar.h"

#include <QSignalBlocker>

#include "ui/handler_guard.h"

TTrackBar::TTrackBar(int maxPosition, QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  setRange(0, maxPosition);
  setSingleStep(1);
  setPageStep(2);
  setTickPosition(QSlider::TicksBelow);
  setTickInterval(maxPosition);
  // Only the user's moves arrive here; SetPosition blocks the signal and calls OnChange itself.
  connect(this, &QSlider::valueChanged, this, [this] {
    RunGuarded([this] {
      if (OnChange) OnChange();
    });
  });
}

void TTrackBar::SetPosition(int position) {
  if (position == value()) return;
  {
    const QSignalBlocker blocker(this);
    setValue(position);
  }
  if (OnChange) OnChange();
}
