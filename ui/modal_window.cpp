#include "ui/modal_window.h"

#include <QApplication>
#include <QDialog>
#include <QWindow>

int ExecModalOverOpener(QDialog& dialog) {
  QWidget* opener = QApplication::activeModalWidget();
  if (!opener) opener = QApplication::activeWindow();
  dialog.winId();  // the native window, whose transient parent is read when it is mapped
  if (opener && opener->window() != &dialog)
    dialog.windowHandle()->setTransientParent(opener->window()->windowHandle());
  return dialog.exec();
}
