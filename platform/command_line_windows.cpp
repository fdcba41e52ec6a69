/*
 * Ignores argv and splits the process's own wide command line after converting it to UTF-8.
 */
#include <windows.h>

#include "platform/command_line.h"
#include "platform/wide_text.h"

std::vector<TCommandArgument> CommandLineArgumentsWithWildcards(int, char**) {
  return SplitWindowsCommandLine(Utf8Of(::GetCommandLineW()));
}

std::string ShellWord(const std::string& text) { return WindowsShellWord(text); }
