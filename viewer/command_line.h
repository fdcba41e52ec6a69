#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>

// The program's one optional argument: a sprite file, opened once the main window is up as the
// Open command opens it (this is what a file manager's "Open with" passes).
struct TCommandLine {
  // False for an option, an empty argument or more than one argument.
  bool Fits = true;
  // The file's absolute path, as the open dialog would give it.
  std::optional<std::string> File;
};

// The arguments after the program's name.
TCommandLine ReadCommandLine(std::span<const std::string> args);

// How the program is started.
inline constexpr const char* kUsageText =
    "用法: vistel [文件]\n可以给出一个要打开的精灵文件（.was、.wap、.tcp），不接受其他参数。";
// The exit status of a start refused for its arguments.
inline constexpr int kUsageExitStatus = 2;

// For a command line that does not fit, shows the usage box and gives kUsageExitStatus; for one
// that fits, nothing is shown and nullopt given.
std::optional<int> RefuseUnfitCommandLine(const TCommandLine& line);

// The exit status of a start refused for want of a graphical display.
inline constexpr int kNoDisplayExitStatus = 1;

// Where no window can show (MissingDisplayVariables), prints one line to err that says so and
// names the variables, and gives kNoDisplayExitStatus; before the toolkit starts, which would
// abort. Elsewhere nothing is printed and nullopt given.
std::optional<int> RefuseWithoutDisplay(std::ostream& err);

// Opens path with MyGlobal.OpenFile as soon as the event loop runs; an error is shown as one of
// the Open command's is.
void OpenWhenStarted(const std::string& path);
