/*
 * Offers typed characters to OnKeyPress before the line edit handles them, and keeps Enter from
 * the base class.
 */
#include "ui/edit_box.h"

#include <QKeyEvent>

#include "ui/handler_guard.h"

TEditBox::TEditBox(QWidget* parent) : QLineEdit(parent) {}

void TEditBox::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const QString text = event->text();
  // Keys without text, such as the arrows, skip OnKeyPress but still reach QLineEdit.
  if (OnKeyPress && (enter || !text.isEmpty())) {
    const char16_t key = enter ? kEnterKey : text.at(0).unicode();
    RunGuarded([&] { OnKeyPress(key); });
  }
  if (enter) {
    // An accepted key does not travel on to the parent widget.
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}
