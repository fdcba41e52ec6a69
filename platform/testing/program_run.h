#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// How a program is started for a test.
struct TProgramStart {
  // The arguments after the program's own name.
  std::vector<std::string> Args;
  // The file that standard error goes to, made afresh.
  std::string ErrPath;
  // The file that standard output goes to, made afresh; "" for none: closed on POSIX systems, the
  // null device on Windows.
  std::string OutPath = "";
  // Where it is not -1, the descriptor that standard output goes to instead
  // (SKIP_WITHOUT(ChildProcesses)).
  int OutDescriptor = -1;
  // Writes past this many bytes of a file fail with EFBIG (SKIP_WITHOUT(ResourceLimits)).
  std::optional<std::uint64_t> FileSizeLimit = std::nullopt;
  // Windows: a console process group of its own, which Ctrl+Break reaches alone and Ctrl+C not at
  // all (elsewhere std::logic_error).
  bool OwnConsoleGroup = false;
  // Windows: standard output and error go to the console of the test, in place of the files
  // (elsewhere std::logic_error).
  bool ConsoleOutputs = false;
  // Windows: the command line after the program's name as it is typed, quotes and all, in place
  // of Args (elsewhere std::logic_error).
  std::string CommandLine = "";
  // The folder it starts in; "" for the test's own.
  std::string Folder = "";
  // Environment variables changed for the program: each name set to its value, or removed where
  // the value is nullopt (SKIP_WITHOUT(ChildProcesses)).
  std::map<std::string, std::optional<std::string>> Environment = {};
};

// A started program, of the system's own kind.
using TProcess = std::intptr_t;

// Starts program as start says, without a shell. An option that the system lacks raises
// std::logic_error.
TProcess StartProgram(const std::string& program, const TProgramStart& start);

// Waits for process to end: its exit status, or 128 + the signal that ended it.
int WaitForProgram(TProcess process);

// The POSIX signals that stop a program: SIGINT, SIGTERM, SIGHUP and SIGKILL.
enum class TStopSignal { Interrupt, Terminate, HangUp, Kill };

// Sends signal to process and returns the signal's number (SKIP_WITHOUT(ChildProcesses);
// elsewhere std::logic_error).
int SignalProgram(TProcess process, TStopSignal signal);
