#include <memory>

#include "ui/application.h"
#include "ui/desktop_shell.h"
#include "viewer/MainForm.h"
#include "viewer/global.h"
#include "viewer/windows.h"

// The viewer state comes first and goes first; the application and its windows live in between.
// No command line is read and nothing is read at start or written at the end.
int main() {
  auto global = std::make_unique<TMyGlobal>();
  MyGlobal = global.get();

  int argc = 1;
  char name[] = "vistel";
  char* argv[] = {name, nullptr};
  TApplication application(argc, argv);
  TDesktopShell shell;
  const std::unique_ptr<TWindows> windows = CreateWindows();

  MyGlobal->AttachShell(&shell);
  MyGlobal->AttachSurface(Form1);
  Form1->show();
  const int result = application.exec();

  MyGlobal = nullptr;
  global.reset();
  return result;
}
