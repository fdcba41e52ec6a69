/*
 * Takes the program's arguments from the Windows wide command line and returns them as UTF-8.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/command_line.h"
#include "platform/wide_text.h"

std::vector<std::string> CommandLineArguments(int, char**) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  // Index 0 is the program's name; a failed split yields an empty list.
  for (int i = 1; wide != nullptr && i < count; ++i) arguments.push_back(Utf8Of(wide[i]));
  ::LocalFree(wide);
  return arguments;
}
