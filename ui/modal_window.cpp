#include "ui/modal_window.h"

#include <QApplication>
#include <QDialog>
#include <QWindow>

QWidget* OpenerWindow() {
  QWidget* opener = QApplication::activeModalWidget();
  if (!opener) opener = QApplication::activeWindow();
  return opener && opener->isVisible() ? opener->window() : nullptr;
}

int ExecModalOverOpener(QDialog& dialog) {
  QWidget* opener = OpenerWindow();
  dialog.winId();  // the native window, whose transient parent is read when it is mapped
  if (opener && opener != &dialog)
    dialog.windowHandle()->setTransientParent(opener->windowHandle());
  return dialog.exec();
}
