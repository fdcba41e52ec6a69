#include <windows.h>

#include "platform/process_owner.h"
#include "platform/wide_text.h"

uint64_t CurrentProcessId() { return ::GetCurrentProcessId(); }

std::optional<uint64_t> ProcessStartTime(uint64_t id) {
  const HANDLE process =
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
  if (process == nullptr)
    // Another user's process exists but cannot be looked at.
    return ::GetLastError() == ERROR_ACCESS_DENIED ? std::optional<uint64_t>(0) : std::nullopt;
  FILETIME created{}, exited{}, kernel{}, user{};
  DWORD status = 0;
  const bool times = ::GetProcessTimes(process, &created, &exited, &kernel, &user) != 0;
  // A process that ended stays while a handle to it is open.
  const bool running = ::GetExitCodeProcess(process, &status) != 0 && status == STILL_ACTIVE;
  ::CloseHandle(process);
  if (!running) return std::nullopt;
  return times ? (uint64_t{created.dwHighDateTime} << 32 | created.dwLowDateTime) : 0;
}

// Windows has no boot id; a process's start time already differs from one boot to the next.
std::string BootId() { return ""; }

std::string HostName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = L"";
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  if (!::GetComputerNameW(name, &size)) return "unknown";
  return Utf8Of(std::wstring(name, size));
}
