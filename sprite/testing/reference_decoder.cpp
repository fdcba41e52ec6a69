/*
 * Decodes a WAS file by following its offsets one at a time. DecodeCellByCell finds the palette
 * and the offset table behind it, DecodeRecord looks up where each row of an image starts, and
 * DecodeRow expands that row's codes into cells. All three share one TByteReader, so each relies
 * on the position that its caller has set.
 */
#include "sprite/testing/reference_decoder.h"

#include <string>

#include "platform/byte_reader.h"
#include "platform/error.h"
#include "sprite/rgb565.h"
#include "sprite/was_codes.h"
#include "sprite/was_decode.h"

namespace sprite_test {
namespace {

constexpr std::size_t kPaletteBytes = 512;

// Fills the row of cells from the codes at the reader's position.
void DecodeRow(TByteReader& reader, TWasCell* row, int32_t width, int32_t r) {
  // x advances inside the body by the cells that a code covers. A row that ends early leaves the
  // rest of its cells at their default value.
  for (int32_t x = 0; x < width;) {
    const uint8_t code = reader.U8();
    const TWasCode kind = WasCodeKind(code);
    if (kind == TWasCode::EndOfRow) return;
    const int32_t n = WasCodeCount(code);
    // Checked before any cell is written: at x = 8 in a row 10 wide, a count of 2 fills the row
    // and a count of 3 throws.
    if (n > width - x) throw Exception("第" + std::to_string(r) + "行遇到错误数据啦！");
    switch (kind) {
      case TWasCode::AlphaRun: {
        const auto alpha = static_cast<uint8_t>(reader.U8() & kWasAlphaBits);
        const uint8_t index = reader.U8();
        for (int32_t i = 0; i < n; ++i) row[x++] = {alpha, index};
        break;
      }
      case TWasCode::AlphaPixel: {
        // Here the alpha sits in the code byte itself, so only the index follows it.
        const auto alpha = static_cast<uint8_t>(code & kWasAlphaBits);
        row[x++] = {alpha, reader.U8()};
        break;
      }
      case TWasCode::LiteralRun:
        for (int32_t i = 0; i < n; ++i) row[x++] = {kOpaqueAlpha, reader.U8()};
        break;
      case TWasCode::RepeatRun: {
        const uint8_t index = reader.U8();
        for (int32_t i = 0; i < n; ++i) row[x++] = {kOpaqueAlpha, index};
        break;
      }
      case TWasCode::Skip:
      // EndOfRow has returned above, so only Skip gets here; it passes over n cells without
      // writing them.
      case TWasCode::EndOfRow:
        x += n;
        break;
    }
  }
}

// The image record at the reader's position.
TWasImage DecodeRecord(TByteReader& reader) {
  const std::size_t start = reader.Position();
  TWasImage image;
  const int64_t cells = ReadWasImageRecord(reader, image);
  if (cells == 0) return image;
  image.Cells.resize(static_cast<std::size_t>(cells));
  for (int32_t r = 0; r < image.Height; ++r) {
    reader.Seek(start + kWasImageRecordSize + 4 * static_cast<std::size_t>(r));
    // Row offsets count from the start of the image record, not of the file.
    reader.Seek(start + reader.U32());
    DecodeRow(reader, &image.Cells[static_cast<std::size_t>(r) * image.Width], image.Width, r);
  }
  return image;
}

}  // namespace

std::vector<TWasImage> DecodeCellByCell(std::span<const uint8_t> file) {
  TByteReader reader(file);
  reader.Seek(2);
  // The size stored at byte 2 leaves out the first four bytes: a stored 12 puts the palette at
  // byte 16.
  const std::size_t paletteStart = 4 + std::size_t{reader.U16()};
  // A statement of its own, so that the sprite count is surely read before the frame count that
  // follows it.
  const std::size_t sprites = reader.U16();
  const std::size_t count = sprites * reader.U16();
  std::vector<TWasImage> images(count);
  for (std::size_t i = 0; i < count; ++i) {
    reader.Seek(paletteStart + kPaletteBytes + 4 * i);
    const uint32_t offset = reader.U32();
    if (offset == 0) {
      images[i] = {0, 0, 1, 1, {TWasCell{}}};
      continue;
    }
    // Image offsets count from the start of the palette.
    reader.Seek(paletteStart + offset);
    images[i] = DecodeRecord(reader);
  }
  return images;
}

}  // namespace sprite_test
