#pragma once

// Decoding of one image record, shared by the document's loader and the reader of single images.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/byte_reader.h"
#include "sprite/was.h"

inline constexpr std::size_t kWasImageRecordSize = 16;

// What the images of one load share: the buffer each row is decoded into before it is appended
// to its image's cells, which only grows, so a load allocates it a few times, not once per row.
struct TWasDecodeScratch {
  std::vector<TWasCell> Row;
  // Row bytes the rest of the load may still read; the decoder refuses a row that overdraws it.
  int64_t RowBytesLeft = 0;
};

// Reads and checks the 16-byte image record at the reader's position into image's key point and
// size (cells untouched); returns its cell count.
int64_t ReadWasImageRecord(TByteReader& reader, TWasImage& image);

// Decodes the image record at the reader's position into image, spending the row bytes it reads
// from scratch's budget.
void DecodeWasImage(TWasImage& image, TByteReader& reader, TWasDecodeScratch& scratch);

// One past the last byte that the image record at start of file reads: its fixed part, its row
// table and the codes of every row. Raises EReadPastEnd or an Exception for a record that does
// not load.
std::size_t WasRecordEnd(std::span<const uint8_t> file, std::size_t start);
