#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The body of each fuzz target. Each returns for any input the code under test handles soundly
// and aborts, naming the broken property, otherwise. The libFuzzer entry points, the replay
// programs and the regression tests all call these.
void FuzzWasLoad(const uint8_t* data, std::size_t size);
void FuzzPresetRead(const uint8_t* data, std::size_t size);
void FuzzWasEncode(const uint8_t* data, std::size_t size);
void FuzzPngRead(const uint8_t* data, std::size_t size);
void FuzzManifestRead(const uint8_t* data, std::size_t size);
void FuzzThumbnail(const uint8_t* data, std::size_t size);

[[noreturn]] inline void FuzzFailure(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
  std::abort();
}

#define FUZZ_CHECK(condition) ((condition) ? void(0) : FuzzFailure(#condition, __FILE__, __LINE__))
