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

// Shows text in label. Text wider than the label is cut after a whole character (never inside one
// drawn from several code points) and ends in "…"; the whole text is then the label's tooltip.
void SetElidedText(QLabel* label, const QString& text);
