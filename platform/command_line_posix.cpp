/*
 * Takes argv unchanged after the program's name, and quotes words for a POSIX shell.
 */
#include "platform/command_line.h"

std::vector<TCommandArgument> CommandLineArgumentsWithWildcards(int argc, char** argv) {
  return PlainArguments(std::vector<std::string>(argv + 1, argv + argc));
}

std::string ShellWord(const std::string& text) { return PosixShellWord(text); }
