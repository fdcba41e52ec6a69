/*
 * Removes the registered temporary files when a signal ends the process, using only calls that
 * POSIX allows in a handler. A signal passes through OnCleanupSignal to EndOnSignal, which starts
 * RemoveTemporariesAndExit at once or leaves it to the last commit window. A thread creating a
 * file blocks the signals for itself, and a cleanup on another thread polls gTemporariesCreating
 * until the creation is registered.
 */
#include "platform/temporary_files.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/temporary_registry.h"

namespace {

// How long the handler waits for files being created to be registered: far longer than an open.
constexpr int kCreateWaitSteps = 1000;
constexpr long kCreateWaitStepNanoseconds = 1'000'000;

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

sigset_t CleanupSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kCleanupSignals) sigaddset(&set, signal);
  return set;
}

extern "C" void OnCleanupSignal(int signal) { EndOnSignal(128 + signal); }

void Unlink(const char* path) { ::unlink(path); }

}  // namespace

void WaitForEnd() {
  for (;;) ::pause();
}

namespace {

// One per thread, as signal masks are. Holds do not nest: a second would overwrite the saved mask
// with one that already blocks the signals.
thread_local sigset_t tSignalsBeforeHold;

}  // namespace

void HoldCleanupSignals() {
  const sigset_t cleanup = CleanupSignalSet();
  pthread_sigmask(SIG_BLOCK, &cleanup, &tSignalsBeforeHold);
}

// Restores the saved mask rather than unblocking the four, so a signal the caller had blocked
// stays blocked.
void ReleaseCleanupSignals() { pthread_sigmask(SIG_SETMASK, &tSignalsBeforeHold, nullptr); }

void RemoveTemporariesAndExit(int status) {
  // Set before the count is read. A creator raises the count before it reads this flag, so either
  // it sees the flag and creates nothing, or the loop below sees its count.
  gTemporariesEnding = true;
  // Gives up after 1000 steps of 1 ms, about a second, so a stuck creation cannot keep the process
  // alive.
  for (int step = 0; step < kCreateWaitSteps && gTemporariesCreating.load() > 0; ++step) {
    const timespec pause{0, kCreateWaitStepNanoseconds};
    ::nanosleep(&pause, nullptr);
  }
  ForEachTemporary(Unlink);
  ::_exit(status);
}

void RemoveTemporariesOnSignals() {
  struct sigaction action {};
  action.sa_handler = OnCleanupSignal;
  // The other cleanup signals are blocked while the handler runs, so none interrupts it on its own
  // thread.
  action.sa_mask = CleanupSignalSet();
  for (int signal : kCleanupSignals) {
    // A signal the caller chose to ignore (nohup, a background job) stays ignored.
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}
