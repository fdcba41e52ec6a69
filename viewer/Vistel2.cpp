#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/command_line.h"
#include "platform/temporary_files.h"
#include "ui/application.h"
#include "viewer/MainForm.h"
#include "viewer/command_line.h"
#include "viewer/desktop_shell.h"
#include "viewer/global.h"
#include "viewer/viewer_session.h"

// The viewer state comes first and goes first; the application and its windows live in between.
// The one optional argument is a file to open; nothing else is read at start or written at the end.
int main(int argc, char** argv) {
  RemoveTemporariesOnSignals();
  if (const std::optional<int> status = RefuseWithoutDisplay(std::cerr)) return *status;
  const TCommandLine commandLine = ReadCommandLine(CommandLineArguments(argc, argv));
  auto viewerState = std::make_unique<TMyGlobal>();

  // The toolkit sees no arguments of its own.
  int toolkitArgc = 1;
  char name[] = "vistel";
  char* toolkitArgv[] = {name, nullptr};
  TApplication application(toolkitArgc, toolkitArgv);
  if (const std::optional<int> status = RefuseUnfitCommandLine(commandLine)) return *status;
  TDesktopShell shell;
  const TViewerSession session(std::move(viewerState), shell);
  Form1->show();
  if (commandLine.File) OpenWhenStarted(*commandLine.File);
  return application.exec();
}
