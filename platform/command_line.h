#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// One argument the program was started with, as UTF-8 text, and whether it is a wildcard pattern
// for the program to expand: one whose '*' or '?' stood outside quotes on a command line of
// Windows, whose shells leave them to the program. Linux's shells expand them, so there it is
// never one.
struct TCommandArgument {
  std::string Text;
  bool Wildcard = false;

  bool operator==(const TCommandArgument&) const = default;
};

// The arguments the program was started with, after its own name: argv as it is on Linux; on
// Windows the wide command line, so that any name reaches the program, split by
// SplitWindowsCommandLine.
std::vector<TCommandArgument> CommandLineArgumentsWithWildcards(int argc, char** argv);
// Their texts alone.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// The arguments of a Windows command line after the program's name, split as CommandLineToArgvW
// splits them: at spaces and tabs outside quotes; 2n backslashes before a quote give n and the
// quote starts or ends a quoted part, 2n + 1 give n and the quote itself; a quote right after the
// end of a quoted part is one itself, other backslashes are themselves. The program's name ends
// at the first space or tab, or, when it starts with a quote, at the next quote.
std::vector<TCommandArgument> SplitWindowsCommandLine(std::string_view line);

// Arguments as they are, none a wildcard pattern.
std::vector<TCommandArgument> PlainArguments(std::span<const std::string> texts);

// text as one word of a POSIX shell's command line: as it is when it holds only characters that
// no shell reads, else in single quotes.
std::string PosixShellWord(const std::string& text);
// text as one argument of a Windows command line, read back whole by SplitWindowsCommandLine: as
// it is when it holds only characters that neither cmd nor the split reads, else in quotes.
std::string WindowsShellWord(const std::string& text);
// text as one word of this system's shell: a printed command the user can copy.
std::string ShellWord(const std::string& text);
