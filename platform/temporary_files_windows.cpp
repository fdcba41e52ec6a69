#include <windows.h>

#include <cerrno>

#include "platform/temporary_files.h"
#include "platform/temporary_registry.h"
#include "platform/wide_text.h"

namespace {

// How long the handler waits for files being created to be registered: far longer than an open.
constexpr int kCreateWaitSteps = 1000;
constexpr DWORD kCreateWaitStepMilliseconds = 1;

// The statuses of a run ended from its console, as the matching signals end it on Linux.
constexpr int kInterruptStatus = 130;  // Ctrl+C and Ctrl+Break
constexpr int kHangUpStatus = 129;     // the console window closed, a logoff or a shutdown

void Delete(const char* path) { ::DeleteFileW(WideOf(path).c_str()); }

// Runs on a thread of its own that Windows starts for the event; returns while a commit runs,
// whose end then ends the process.
BOOL WINAPI OnConsoleControl(DWORD event) {
  EndOnSignal(event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? kInterruptStatus
                                                                 : kHangUpStatus);
  return TRUE;
}

}  // namespace

void WaitForEnd() {
  for (;;) ::Sleep(INFINITE);
}

// The console handler runs on a thread of its own and waits for files being created: nothing
// to hold back.
void HoldCleanupSignals() {}
void ReleaseCleanupSignals() {}

void RemoveTemporariesAndExit(int status) {
  // A second event waits for the first to end the process.
  if (gTemporariesEnding.exchange(true)) WaitForEnd();
  for (int step = 0; step < kCreateWaitSteps && gTemporariesCreating.load() > 0; ++step)
    ::Sleep(kCreateWaitStepMilliseconds);
  ForEachTemporary(Delete);
  ::ExitProcess(static_cast<UINT>(status));
}

void RemoveTemporariesOnSignals() { ::SetConsoleCtrlHandler(OnConsoleControl, TRUE); }
