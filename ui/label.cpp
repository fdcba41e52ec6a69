/*
 * Turns a left-button release inside a label into OnClick and shortens text to fit a label.
 */
#include "ui/label.h"

#include <QMouseEvent>

void TLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // A press dragged off the label before release does not count as a click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
    OnClick();
}

void SetElidedText(QLabel* label, const QString& text) {
  // Cut for the width of this moment; a label resized later needs another call.
  const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, label->width());
  label->setText(shown);
  label->setToolTip(shown == text ? QString() : text);
}
