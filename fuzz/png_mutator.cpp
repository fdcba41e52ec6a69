// libFuzzer's mutations for the png_read target, with every chunk's CRC made right afterwards:
// otherwise libpng refuses nearly every mutated chunk at its CRC and never looks inside.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/byte_reader.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

constexpr std::size_t kSignatureBytes = 8;
// One mutation in this many keeps its CRCs as they came out, so that the CRC checks stay covered.
constexpr unsigned kUnfixedOneIn = 16;

// Rewrites the CRC of every whole chunk after the signature, up to the first that does not fit.
void FixChunkCrcs(uint8_t* data, std::size_t size) {
  TByteReader reader({data, size});
  if (!reader.Holds(kSignatureBytes)) return;
  reader.Skip(kSignatureBytes);
  while (reader.Holds(8)) {
    const std::size_t typeAt = reader.Position() + 4;
    const uint32_t length = reader.U32BE();
    if (!reader.Holds(std::size_t{4} + length + 4)) return;
    reader.Skip(std::size_t{4} + length);
    const uLong crc = crc32(0, data + typeAt, static_cast<uInt>(4 + length));
    const uint8_t bytes[4] = {static_cast<uint8_t>(crc >> 24), static_cast<uint8_t>(crc >> 16),
                              static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)};
    std::memcpy(data + reader.Position(), bytes, sizeof bytes);
    reader.Skip(4);
  }
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
  size = LLVMFuzzerMutate(data, size, maxSize);
  if (seed % kUnfixedOneIn != 0) FixChunkCrcs(data, size);
  return size;
}
