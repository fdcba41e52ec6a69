#pragma once

#include <cstdint>

// The machine's physical memory in bytes; 0 when the system does not say.
uint64_t PhysicalMemoryBytes();

// Keeps memory the program frees for its next allocations rather than handing it back to the
// system at once: workers that each make many small images otherwise spend their time having
// pages unmapped and mapped again, which stalls every thread of the process.
void KeepFreedMemoryForReuse();
