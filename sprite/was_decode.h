#pragma once

// Decoding of one image record, shared by the document's loader.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/byte_reader.h"
#include "sprite/was.h"

inline constexpr std::size_t kWasImageRecordSize = 16;

// Buffers that the rows and runs of one load are decoded into before they are copied out at
// their exact size; they only grow, so a load allocates them a few times, not once per image.
struct TWasDecodeScratch {
  std::vector<TWasCell> Row;
  std::vector<TWasSpan> Opaque;
  std::vector<TWasSpan> Partial;
  // Row bytes the rest of the load may still read; the decoder refuses a row that overdraws it.
  int64_t RowBytesLeft = 0;
};

// Reads and checks the 16-byte image record at the reader's position into image's key point and
// size (cells untouched); returns its cell count.
int64_t ReadWasImageRecord(TByteReader& reader, TWasImage& image);
