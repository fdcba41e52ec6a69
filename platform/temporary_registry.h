#pragma once

#include <atomic>

// The registry behind temporary_files.h, shared with the system's own part of the cleanup. Its
// functions are lock-free and async-signal-safe.

// Set once the cleanup began; counts the files being created meanwhile.
extern std::atomic<bool> gTemporariesEnding;
extern std::atomic<int> gTemporariesCreating;

void AddTemporary(const char* path);
// Calls remove for every registered path.
void ForEachTemporary(void (*remove)(const char* path));

// What a cleanup signal's handler does: ends the process with status, or once the open commit
// windows close. Returns only in that case.
void EndOnSignal(int status);

// Blocks the calling thread until the cleanup ends the process; the system's part.
[[noreturn]] void WaitForEnd();

// Hold back and let through again the cleanup signals on the calling thread, so that no handler
// runs between a file's creation and its registration; the system's part.
void HoldCleanupSignals();
void ReleaseCleanupSignals();
