/*
 * Checks the byte writer and the byte reader on short buffers, including what each does at the end
 * of its bytes.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/byte_reader.h"
#include "platform/byte_writer.h"

namespace {

TEST(ByteWriter, WritesLittleEndianAndWritesOverOnlyWhatIsThere) {
  // The byte already present shows that the writer appends and that offsets count from the start
  // of the vector.
  std::vector<uint8_t> bytes{0xEE};
  TByteWriter out(bytes);
  out.U8(1);
  out.U16(0x0302);
  out.U32(0x07060504);
  out.I32(-2);
  out.Zeros(4);
  out.Bytes(std::vector<uint8_t>{9, 8});
  // The four zero bytes begin at 12, after 1 + 1 + 2 + 4 + 4 bytes.
  out.U32At(12, 0xDDCCBBAA);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0xEE, 1, 2, 3, 4, 5, 6, 7, 0xFE, 0xFF, 0xFF, 0xFF, 0xAA,
                                         0xBB, 0xCC, 0xDD, 9, 8}));
  EXPECT_EQ(out.Size(), bytes.size());
  // A number at 15 would need byte 18, one past the last.
  EXPECT_THROW(out.U32At(15, 0), std::out_of_range);
  EXPECT_EQ(bytes.size(), 18u);
}

TEST(ByteReader, ReadsBackAndRefusesEverythingPastTheEnd) {
  const std::vector<uint8_t> bytes{1, 2, 3, 4, 5, 6, 7, 0xFE, 0xFF, 0xFF, 0xFF};
  TByteReader in(bytes);
  EXPECT_EQ(in.U8(), 1);
  EXPECT_EQ(in.U16(), 0x0302);
  EXPECT_EQ(in.U32(), 0x07060504u);
  EXPECT_EQ(in.I32(), -2);
  EXPECT_EQ(in.Remaining(), 0u);
  EXPECT_THROW(in.U8(), EReadPastEnd);
  EXPECT_EQ(in.Peek(1), nullptr);

  in.Seek(3);
  EXPECT_EQ(in.U32BE(), 0x04050607u);
  in.Seek(9);
  // Only two of the 11 bytes remain at position 9.
  EXPECT_THROW(in.U32(), EReadPastEnd);
  EXPECT_THROW(in.U32BE(), EReadPastEnd);
  EXPECT_EQ(in.Position(), 9u);  // a refused read moves nothing
  EXPECT_EQ(in.Peek(2), bytes.data() + 9);
  uint8_t copy[4] = {0, 0, 0, 0};
  EXPECT_EQ(in.ReadUpTo(copy, sizeof copy), 2u);
  EXPECT_EQ(copy[1], 0xFF);
  // Nothing was copied here, so the initial 0 remains.
  EXPECT_EQ(copy[2], 0);
  in.Seek(bytes.size());
  EXPECT_THROW(in.Seek(bytes.size() + 1), EReadPastEnd);
}

}  // namespace
