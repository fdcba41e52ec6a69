/*
 * Shows the application's message boxes. The public functions differ only in icon, caption and
 * buttons and all go through RunBox, which blocks until the user answers and returns the button
 * pressed.
 */
#include "ui/message_boxes.h"

#include <QApplication>
#include <QMessageBox>

#include "ui/modal_window.h"

namespace {

// Desktop message boxes break lines at a lone carriage return; Qt labels only at a line feed.
QString BoxText(const std::string& text) {
  QString result = QString::fromStdString(text);
  // The pair goes first: replacing lone returns first would turn "a\r\nb" into two line breaks.
  result.replace("\r\n", "\n");
  result.replace('\r', '\n');
  return result;
}

QMessageBox::StandardButton RunBox(QMessageBox::Icon icon, const std::string& text,
                                   const QString& caption, QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton defaultButton) {
  QMessageBox box(icon, caption, BoxText(text), buttons, OpenerWindow());
  box.setDefaultButton(defaultButton);
  // Closing the box or pressing Escape counts as this button, so AskOkCancel gives false, while a
  // box with only OK reports OK.
  box.setEscapeButton(buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel
                                                            : QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  const int answer = box.exec();
  return static_cast<QMessageBox::StandardButton>(answer);
}

}  // namespace

void ShowErrorBox(const std::string& text) {
  RunBox(QMessageBox::Critical, text, QApplication::applicationName(), QMessageBox::Ok,
         QMessageBox::Ok);
}

void ShowMessage(const std::string& text) {
  RunBox(QMessageBox::NoIcon, text, QApplication::applicationName(), QMessageBox::Ok,
         QMessageBox::Ok);
}

bool AskOkCancel(const std::string& text, const std::string& caption) {
  return RunBox(QMessageBox::Question, text, QString::fromStdString(caption),
                QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) == QMessageBox::Ok;
}
