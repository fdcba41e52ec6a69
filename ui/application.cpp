#include "ui/application.h"

#include "ui/message_boxes.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("Vistel2");
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {  // Exception, and whatever the library raises
    ShowException(error);
    return false;
  }
}

void TApplication::ShowException(const std::exception& error) { ShowErrorBox(error.what()); }
