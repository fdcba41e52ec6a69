#pragma once

#include <QApplication>
#include <exception>

// The application object. An error that reaches the event loop from a handler is shown in an
// error box and the program carries on with whatever state the handler left.
class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // The default error handler: the message text in a modal box with the error icon.
  static void ShowException(const std::exception& error);
};
