#include "platform/system_memory.h"

#include <malloc.h>
#include <unistd.h>

uint64_t PhysicalMemoryBytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

void KeepFreedMemoryForReuse() {
  // Blocks up to 4 MiB come from the heap, and up to 8 MiB free at its top stay there.
  constexpr int kMapFrom = 4 << 20;
  constexpr int kKeepUpTo = 8 << 20;
  ::mallopt(M_MMAP_THRESHOLD, kMapFrom);
  ::mallopt(M_TRIM_THRESHOLD, kKeepUpTo);
}
