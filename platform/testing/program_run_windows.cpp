/*
 * Starts and awaits programs for tests with CreateProcessW. Windows passes a program one command
 * line, so StartProgram quotes each argument for the C runtime to split again, or appends a typed
 * line untouched. The outputs are opened as inheritable handles and closed here once the program
 * has its own. The returned process handle belongs to the caller until WaitForProgram closes it.
 */
#include <windows.h>

#include <stdexcept>

#include "platform/path_text.h"
#include "platform/testing/program_run.h"
#include "platform/wide_text.h"

namespace {

// arg as one argument of a command line, as the C runtime splits it.
std::wstring Quoted(const std::wstring& arg) {
  // An empty argument needs its quotes, or it would vanish from the command line.
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring quoted = L"\"";
  // Backslashes are held back until the next character shows whether they stand before a quote.
  // One before a quote becomes 2 * 1 + 1 = 3 and then the quote; one before a letter stays single.
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  // The closing quote follows these, so they are doubled; a single one at the end would escape
  // that quote.
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

// A handle that the started program inherits, writing to path: a file made afresh, or the
// console's screen ("CONOUT$"), which a console's own calls also read.
HANDLE InheritedOutput(const std::wstring& path) {
  // TRUE makes the handle inheritable, without which the started program could not use it.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const bool console = path == L"CONOUT$";
  // The sharing flags let the test read or delete the file while the program still has it open.
  const HANDLE handle =
      ::CreateFileW(path.c_str(), console ? GENERIC_READ | GENERIC_WRITE : GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                    console ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + Utf8Of(path));
  return handle;
}

}  // namespace

TProcess StartProgram(const std::string& program, const TProgramStart& start) {
  if (start.OutDescriptor != -1 || start.FileSizeLimit || !start.Environment.empty())
    throw std::logic_error("a descriptor, a limit or a changed environment needs a forked child");
  const std::wstring application = WideOf(TextOf(PathOf(program).make_preferred()));
  // The program's name goes first, since the C runtime takes the first argument as argv[0].
  std::wstring commandLine = Quoted(application);
  if (!start.CommandLine.empty())
    commandLine += L" " + WideOf(start.CommandLine);
  else
    for (const std::string& arg : start.Args) commandLine += L" " + Quoted(WideOf(arg));
  const HANDLE err = InheritedOutput(start.ConsoleOutputs ? L"CONOUT$" : WideOf(start.ErrPath));
  const HANDLE out = InheritedOutput(start.ConsoleOutputs    ? L"CONOUT$"
                                     : start.OutPath.empty() ? L"NUL"
                                                             : WideOf(start.OutPath));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  // The program gets no standard input.
  startup.hStdInput = nullptr;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION started{};
  // CreateProcessW may write into the command line, so it gets the string's own buffer. The TRUE
  // lets the program inherit the output handles.
  const bool ok = ::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                   start.OwnConsoleGroup ? CREATE_NEW_PROCESS_GROUP : 0, nullptr,
                                   start.Folder.empty() ? nullptr : WideOf(start.Folder).c_str(),
                                   &startup, &started);
  ::CloseHandle(out);
  ::CloseHandle(err);
  // Checked after the output handles are closed, so a failed start does not leave them open.
  if (!ok) throw std::runtime_error("cannot start " + program);
  ::CloseHandle(started.hThread);
  // WaitForProgram must be called once for this handle: it closes it, and a second call would use
  // a closed one.
  return reinterpret_cast<TProcess>(started.hProcess);
}

int WaitForProgram(TProcess process) {
  const HANDLE handle = reinterpret_cast<HANDLE>(process);
  DWORD status = 0;
  const bool ended = ::WaitForSingleObject(handle, INFINITE) == WAIT_OBJECT_0 &&
                     ::GetExitCodeProcess(handle, &status);
  ::CloseHandle(handle);
  // Checked after the handle is closed, so a failed wait also releases it.
  if (!ended) throw std::runtime_error("cannot wait for a program");
  return static_cast<int>(status);
}

int SignalProgram(TProcess, TStopSignal) { throw std::logic_error("Windows has no POSIX signals"); }
