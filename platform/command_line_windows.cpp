#include <windows.h>

#include "platform/command_line.h"
#include "platform/wide_text.h"

std::vector<TCommandArgument> CommandLineArgumentsWithWildcards(int, char**) {
  return SplitWindowsCommandLine(Utf8Of(::GetCommandLineW()));
}
