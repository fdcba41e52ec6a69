/*
 * Turns sprite images into WAS file bytes, one row, one image record or a whole file at a time.
 * EncodeWas writes the head, reserves a zeroed offset table, then appends a record for each image
 * present and patches its entry; EncodeWasImage repeats that pattern one level down with a row
 * table. Image offsets count from the palette but row offsets from the record, which works because
 * a record is built in a buffer of its own. EncodeWasRow chooses codes in one greedy pass from
 * left to right.
 */
#include "sprite/was_encoder.h"

#include <string>

#include "platform/byte_writer.h"
#include "platform/error.h"
#include "sprite/rgb565.h"
#include "sprite/was_codes.h"

namespace {

// Shortest run of equal opaque indices worth a repeat code inside literal data.
constexpr int kMinRepeat = 3;

bool IsBlank(TWasCell cell) { return cell.Alpha == 0 && cell.Index == 0; }

// Length of the run of cells equal to row[x], at most limit.
int SameRun(std::span<const TWasCell> row, std::size_t x, int limit) {
  int n = 1;
  while (x + n < row.size() && n < limit && row[x + n] == row[x]) ++n;
  return n;
}

}  // namespace

TWasHeader MakeWasHeader(int sprites, int frames, int width, int height, int keyX, int keyY,
                         int extraSize) {
  // The base size of 12 is the eight 16-bit words, 16 bytes, less the first two words. Arguments
  // keep only their low 16 bits, so a key of -1 is stored as 0xFFFF.
  return {kWasMagic,
          static_cast<uint16_t>(12 + extraSize),
          static_cast<uint16_t>(sprites),
          static_cast<uint16_t>(frames),
          static_cast<uint16_t>(width),
          static_cast<uint16_t>(height),
          static_cast<uint16_t>(keyX),
          static_cast<uint16_t>(keyY)};
}

std::vector<uint8_t> EncodeWasRow(std::span<const TWasCell> row) {
  std::vector<uint8_t> out;
  std::size_t x = 0;
  while (x < row.size()) {
    const TWasCell cell = row[x];
    // Testing only row[x] still covers the whole row: cells passed over in bulk are blank, equal
    // to this one, or compared with kOpaqueAlpha.
    if (cell.Alpha > kOpaqueAlpha) throw Exception("透明度超出范围：" + std::to_string(cell.Alpha));
    if (IsBlank(cell)) {
      std::size_t end = x;
      while (end < row.size() && IsBlank(row[end])) ++end;
      if (end == row.size()) {
        out.push_back(kWasEndOfRow);
        break;
      }
      for (; x < end; x += kWasMaxCount) {
        const auto n = std::min<std::size_t>(kWasMaxCount, end - x);
        out.push_back(WasSkip(static_cast<int>(n)));
      }
      // The loop adds a full kWasMaxCount even after a short last skip. With a maximum of 63, a
      // gap of 129 from x = 0 emits 63, 63 and 3 but leaves x at 189; without this reset the cells
      // from 129 on would be lost.
      x = end;
    } else if (cell.Alpha < kOpaqueAlpha) {
      // Partial, or transparent with an index worth keeping.
      const int n = cell.Alpha == 0 ? 1 : SameRun(row, x, kWasMaxAlphaRun);
      if (n == 1) {
        out.push_back(WasAlphaPixel(cell.Alpha));
      } else {
        out.push_back(WasAlphaRun(n));
        out.push_back(cell.Alpha);
      }
      out.push_back(cell.Index);
      x += static_cast<std::size_t>(n);
    } else if (const int n = SameRun(row, x, kWasMaxCount); n >= 2) {
      out.push_back(WasRepeatRun(n));
      out.push_back(cell.Index);
      x += static_cast<std::size_t>(n);
    } else {
      // Literal up to the next cell that is not opaque or starts a repeat.
      std::size_t end = x + 1;
      // A pair costs two bytes inside the literal or as a repeat, and breaking off could need
      // another literal code afterwards, so only three equal cells stop the run. For 1 2 2 3 4 4 4
      // the pair stays in and the literal ends after four cells.
      while (end < row.size() && end - x < kWasMaxCount && row[end].Alpha == kOpaqueAlpha &&
             SameRun(row, end, kMinRepeat) < kMinRepeat)
        ++end;
      out.push_back(WasLiteralRun(static_cast<int>(end - x)));
      for (; x < end; ++x) out.push_back(row[x].Index);
    }
  }
  return out;
}

std::vector<uint8_t> EncodeWasHead(const TWasHeader& header, std::span<const uint8_t> extraHeader,
                                   const TPalette& palette) {
  std::vector<uint8_t> bytes;
  TByteWriter out(bytes);
  for (const uint16_t word :
       {header.Magic, header.HeaderSize, header.SpriteCount, header.FrameCount, header.Width,
        header.Height, header.KeyX, header.KeyY})
    out.U16(word);
  out.Bytes(extraHeader);
  for (const RGB565 entry : palette) out.U16(entry);
  return bytes;
}

std::vector<uint8_t> EncodeWasImage(const TWasImage& image) {
  const int64_t cells =
      image.Height <= 0 || image.Width <= 0 ? 0 : int64_t{image.Width} * image.Height;
  if (static_cast<int64_t>(image.Cells.size()) != cells) throw Exception("图片的像素数与宽高不符");
  std::vector<uint8_t> bytes;
  TByteWriter out(bytes);
  for (const int32_t field : {image.KeyX, image.KeyY, image.Width, image.Height}) out.I32(field);
  const std::size_t rowTable = out.Size();
  out.Zeros(4 * static_cast<std::size_t>(std::max(image.Height, 0)));
  for (int32_t r = 0; r < image.Height; ++r) {
    out.U32At(rowTable + 4 * static_cast<std::size_t>(r), static_cast<uint32_t>(out.Size()));
    // An image of width 0 and height 5 still gets its row table; all five entries hold 36, the
    // record's end, and no row data follows.
    if (cells == 0) continue;
    const std::span<const TWasCell> row(image.Cells.data() + std::size_t(r) * image.Width,
                                        static_cast<std::size_t>(image.Width));
    out.Bytes(EncodeWasRow(row));
  }
  return bytes;
}

std::vector<uint8_t> EncodeWas(const TWasSource& source) {
  std::vector<uint8_t> bytes = EncodeWasHead(source.Header, source.ExtraHeader, source.Palette);
  TByteWriter out(bytes);
  // Offsets count from the palette, whatever the header says of its place.
  const std::size_t paletteStart = out.Size() - sizeof source.Palette;
  const std::size_t table = out.Size();
  out.Zeros(4 * source.Images.size());
  for (std::size_t i = 0; i < source.Images.size(); ++i) {
    if (!source.Images[i]) continue;
    std::vector<uint8_t> record;
    try {
      record = EncodeWasImage(*source.Images[i]);
    } catch (const Exception& error) {
      throw Exception(std::string(error.what()) + "：第" + std::to_string(i) + "张");
    }
    // Must come before the record is appended, while the buffer's end is still the record's start.
    out.U32At(table + 4 * i, static_cast<uint32_t>(out.Size() - paletteStart));
    out.Bytes(record);
  }
  return bytes;
}
