#pragma once

#include <functional>

// The temporary files being written, kept where a signal handler can read them, so that it can
// remove them all before the process ends.

// Runs create, which makes the file path and returns its descriptor (or -1 with errno set), and
// registers path once the file exists; path must stay valid until UnregisterTemporary. The cleanup
// signals wait meanwhile, so that no handler runs between the file's creation and its
// registration.
int CreateRegisteredTemporary(const char* path, const std::function<int()>& create);

// Forgets path, after its file was renamed or removed.
void UnregisterTemporary(const char* path);

// Removes every registered file and ends the process with status; async-signal-safe. Threads
// that create or unregister files from then on wait for the end.
[[noreturn]] void RemoveTemporariesAndExit(int status);

// Makes SIGINT, SIGTERM, SIGHUP and SIGPIPE remove every registered file and end the process
// with status 128 + the signal number (130, 143, 129, 141). Call once, at start.
void RemoveTemporariesOnSignals();

// While one lives, a commit of several files (renames only) runs to its end: a cleanup signal
// meanwhile ends the process with its status once the last window closes. One begun after the
// cleanup began waits for the end. Windows may be nested and open on several threads.
class TCommitWindow {
 public:
  TCommitWindow();
  ~TCommitWindow();
  TCommitWindow(const TCommitWindow&) = delete;
  TCommitWindow& operator=(const TCommitWindow&) = delete;
};
