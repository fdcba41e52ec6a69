#include <memory>

#include "palette/WDialog.h"
#include "palette/input.h"
#include "palette/pal.h"
#include "platform/temporary_files.h"
#include "ui/application.h"
#include "ui/desktop_shell.h"
#include "viewer/MainForm.h"
#include "viewer/about.h"
#include "viewer/global.h"

// The viewer state comes first and goes first; the application and its windows live in between.
// No command line is read and nothing is read at start or written at the end.
int main() {
  RemoveTemporariesOnSignals();
  auto global = std::make_unique<TMyGlobal>();
  MyGlobal = global.get();

  int argc = 1;
  char name[] = "vistel";
  char* argv[] = {name, nullptr};
  TApplication application(argc, argv);
  TDesktopShell shell;

  // Created hidden, in this order; the first is the main window.
  auto form1 = std::make_unique<TForm1>();
  Form1 = form1.get();
  auto aboutForm = std::make_unique<TAboutForm>();
  AboutForm = aboutForm.get();
  auto palForm = std::make_unique<TPalForm>();
  PalForm = palForm.get();
  auto inputForm = std::make_unique<TInputForm>();
  InputForm = inputForm.get();
  auto wpalDialog = std::make_unique<TWpalDialog>();
  WpalDialog = wpalDialog.get();
  ShowPaletteTuner = [] { PalForm->exec(); };

  MyGlobal->AttachShell(&shell);
  MyGlobal->AttachSurface(Form1);
  Form1->show();
  const int result = application.exec();

  MyGlobal = nullptr;
  global.reset();
  return result;
}
