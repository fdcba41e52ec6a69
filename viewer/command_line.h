#pragma once

#include <optional>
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

// Tells how the program is started, in an error box.
void ShowUsageBox();

// Opens path with MyGlobal.OpenFile as soon as the event loop runs; an error is shown as one of
// the Open command's is.
void OpenWhenStarted(const std::string& path);
