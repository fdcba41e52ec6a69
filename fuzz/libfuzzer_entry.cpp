// The libFuzzer entry point of one target, chosen by FUZZ_TARGET when compiling.

#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FUZZ_TARGET(data, size);
  return 0;
}
