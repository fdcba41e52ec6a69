/*
 * Holds the DLL's process-wide state; DllMain must store the instance first, as ModulePath with a
 * null one returns the host program's path.
 */
#include "windows/thumbnail/module.h"

#include <atomic>
#include <vector>

namespace {

HINSTANCE gInstance = nullptr;
std::atomic<long> gObjects{0};

}  // namespace

void SetModuleInstance(HINSTANCE instance) { gInstance = instance; }

std::wstring ModulePath() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(gInstance, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return L"";
    // A length equal to the buffer's means a truncated path: 260 characters grow to 520, then
    // retry.
    if (length < path.size()) return std::wstring(path.data(), length);
    path.resize(2 * path.size());
  }
}

long ModuleObjects(long delta) { return gObjects += delta; }
