#include <windows.h>

#include "platform/system_memory.h"

uint64_t PhysicalMemoryBytes() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  return ::GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

// The Windows heap keeps freed blocks for reuse itself.
void KeepFreedMemoryForReuse() {}
