// The real program's progress bar on a Windows console, and its outputs in files.

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/path_text.h"
#include "platform/testing/program_run.h"
#include "platform/wide_text.h"
#include "tools/wastool/testing/wastool_test_support.h"

using namespace wastool_test;
using namespace std::chrono_literals;

namespace {

// The pseudo console calls of Windows 10 1809 and later (and Wine), which MinGW's headers lack.
using TPseudoConsole = void*;
using TCreatePseudoConsole = HRESULT(WINAPI*)(COORD, HANDLE, HANDLE, DWORD, TPseudoConsole*);
using TClosePseudoConsole = void(WINAPI*)(TPseudoConsole);
constexpr DWORD_PTR kPseudoConsoleAttribute = 0x20016;  // PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE

constexpr SHORT kConsoleWidth = 200;  // for a message of two paths in a temporary folder
constexpr SHORT kConsoleHeight = 60;

// A console without a window (which Wine could only open on a display), held by a cmd.exe that
// waits for input never sent; the test is attached to it while it lives, so that the programs it
// starts with ConsoleOutputs write on it and the test reads its mode and its screen.
class THeadlessConsole {
 public:
  THeadlessConsole() {
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    const auto create = reinterpret_cast<TCreatePseudoConsole>(
        reinterpret_cast<void*>(::GetProcAddress(kernel, "CreatePseudoConsole")));
    close_ = reinterpret_cast<TClosePseudoConsole>(
        reinterpret_cast<void*>(::GetProcAddress(kernel, "ClosePseudoConsole")));
    if (create == nullptr || close_ == nullptr) {
      missing_ = "the system has no pseudo console (Windows 10 1809 and later)";
      return;
    }
    HANDLE input = nullptr, output = nullptr;
    if (!::CreatePipe(&input, &input_, nullptr, 0) ||
        !::CreatePipe(&output_, &output, nullptr, 0) ||
        create({kConsoleWidth, kConsoleHeight}, input, output, 0, &console_) != S_OK) {
      missing_ = "no pseudo console could be made";
      return;
    }
    ::CloseHandle(input);
    ::CloseHandle(output);
    // What the console draws is read away, so that it never waits for room.
    drain_ = std::thread([pipe = output_] {
      char bytes[4096];
      DWORD read = 0;
      while (::ReadFile(pipe, bytes, sizeof bytes, &read, nullptr) && read > 0) {
      }
    });
    if (!StartHolder()) {
      missing_ = "cmd.exe cannot be started on a pseudo console";
      return;
    }
    ::FreeConsole();
    // The holder is on the console once it runs.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!::AttachConsole(holder_.dwProcessId) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(10ms);
    screen_ = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD mode = 0;
    if (!::GetConsoleMode(screen_, &mode)) missing_ = "the pseudo console cannot be attached to";
  }

  ~THeadlessConsole() {
    if (screen_ != INVALID_HANDLE_VALUE) ::CloseHandle(screen_);
    ::FreeConsole();
    ::AttachConsole(ATTACH_PARENT_PROCESS);
    if (holder_.hProcess != nullptr) {
      ::TerminateProcess(holder_.hProcess, 0);
      ::CloseHandle(holder_.hProcess);
      ::CloseHandle(holder_.hThread);
    }
    if (holderInput_ != nullptr) ::CloseHandle(holderInput_);
    if (holderWaiting_ != nullptr) ::CloseHandle(holderWaiting_);
    if (console_ != nullptr) close_(console_);
    if (input_ != nullptr) ::CloseHandle(input_);
    if (drain_.joinable()) drain_.join();
    if (output_ != nullptr) ::CloseHandle(output_);
  }
  THeadlessConsole(const THeadlessConsole&) = delete;
  THeadlessConsole& operator=(const THeadlessConsole&) = delete;

  // Why there is no console to test on, or "".
  const std::string& Missing() const { return missing_; }

  DWORD Mode() const {
    DWORD mode = 0;
    ::GetConsoleMode(screen_, &mode);
    return mode;
  }
  void SetMode(DWORD mode) const { ::SetConsoleMode(screen_, mode); }

  // The rows of the screen from the top down to the cursor's, as UTF-8 without the spaces at
  // their ends.
  std::vector<std::string> Rows() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ::GetConsoleScreenBufferInfo(screen_, &info);
    std::vector<std::string> rows;
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
      std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
      DWORD read = 0;
      ::ReadConsoleOutputCharacterW(screen_, row.data(), static_cast<DWORD>(row.size()), {0, y},
                                    &read);
      row.resize(read);
      row.erase(row.find_last_not_of(L' ') + 1);
      rows.push_back(Utf8Of(row));
    }
    return rows;
  }

 private:
  // Starts the holder on the console, its standard input a pipe that nothing is written to.
  bool StartHolder() {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!::CreatePipe(&holderInput_, &holderWaiting_, &inherit, 0)) return false;
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 2, 0, &size);
    std::vector<char> attributes(size);
    const auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    // The holder inherits its input alone.
    if (!::InitializeProcThreadAttributeList(list, 2, 0, &size) ||
        !::UpdateProcThreadAttribute(list, 0, kPseudoConsoleAttribute, console_, sizeof console_,
                                     nullptr, nullptr) ||
        !::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &holderInput_,
                                     sizeof holderInput_, nullptr, nullptr))
      return false;
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = holderInput_;
    startup.lpAttributeList = list;
    std::wstring system(MAX_PATH, L'\0');
    system.resize(::GetSystemDirectoryW(system.data(), MAX_PATH));
    std::wstring commandLine = L"cmd.exe /d /k";
    const bool started = ::CreateProcessW((system + L"\\cmd.exe").c_str(), commandLine.data(),
                                          nullptr, nullptr, TRUE, EXTENDED_STARTUPINFO_PRESENT,
                                          nullptr, nullptr, &startup.StartupInfo, &holder_);
    ::DeleteProcThreadAttributeList(list);
    return started;
  }

  TClosePseudoConsole close_ = nullptr;
  TPseudoConsole console_ = nullptr;
  HANDLE input_ = nullptr;   // what the console reads as typed
  HANDLE output_ = nullptr;  // what it draws
  std::thread drain_;
  HANDLE holderInput_ = nullptr;
  HANDLE holderWaiting_ = nullptr;  // the other end of the holder's input, kept open
  PROCESS_INFORMATION holder_{};
  HANDLE screen_ = INVALID_HANDLE_VALUE;
  std::string missing_;
};

std::string Text(const std::string& path) {
  std::ifstream in(PathOf(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class ConsoleTest : public testing::Test {
 protected:
  ConsoleTest() {
    for (int i = 1; i <= kFiles; ++i)
      WriteSprite(temp_.Path("十\\" + std::to_string(i) + ".was"), SampleSource());
  }
  // wastool info on a missing file and the folder's files, one at a time so that the bar is drawn
  // between them, with its outputs in files.
  TProgramStart Info() const {
    return {.Args = {"info", "-j", "1", temp_.Path("缺.was"), temp_.Path("十")},
            .ErrPath = temp_.Path("err.txt"),
            .OutPath = temp_.Path("out.txt")};
  }

  static constexpr int kFiles = 4;
  TTempFolder temp_;
};

// Wine 8 takes the switch to escape sequences but shows them as text: there a row holds the
// erase sequence before what was written after it, and the erased bar stays on the last row.
TEST_F(ConsoleTest, OnAConsoleTheEscapesAreSwitchedOnAndEachResultHasARowOfItsOwn) {
  const THeadlessConsole console;
  if (!console.Missing().empty()) GTEST_SKIP() << console.Missing();
  console.SetMode(ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT);
  TProgramStart start = Info();
  start.ConsoleOutputs = true;
  EXPECT_EQ(WaitForProgram(StartProgram(WASTOOL_PATH, start)), 1);
  EXPECT_NE(console.Mode() & ENABLE_VIRTUAL_TERMINAL_PROCESSING, 0u);
  std::vector<std::string> rows = console.Rows();
  for (std::string& row : rows)
    if (row.starts_with("\x1b[K")) row.erase(0, 3);
  // The message, then the results.
  const TRunResult run = RunTool(start.Args);
  std::vector<std::string> lines;
  std::istringstream shown(run.Err + run.Out);
  for (std::string line; std::getline(shown, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), std::size_t{1 + 3 * kFiles});
  ASSERT_GE(rows.size(), lines.size());
  rows.resize(lines.size());
  EXPECT_EQ(rows, lines);
}

TEST_F(ConsoleTest, InFilesNeitherOutputHoldsTheBar) {
  const TProgramStart start = Info();
  EXPECT_EQ(WaitForProgram(StartProgram(WASTOOL_PATH, start)), 1);
  const TRunResult run = RunTool(start.Args);
  EXPECT_EQ(Text(start.OutPath), run.Out);
  EXPECT_EQ(Text(start.ErrPath), run.Err);
  EXPECT_NE(run.Err.find("缺.was"), std::string::npos) << run.Err;
}

}  // namespace
