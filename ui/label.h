#pragma once

#include <QLabel>
#include <functional>

// A text label that runs OnClick when the left mouse button is released over it.
class TLabel : public QLabel {
 public:
  using QLabel::QLabel;

  std::function<void()> OnClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};
