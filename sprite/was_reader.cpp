#include "sprite/was_reader.h"

#include <algorithm>
#include <string>

#include "sprite/was_draw_cache.h"

namespace {

constexpr std::size_t kFixedHeaderSize = 16;
constexpr uint16_t kMinHeaderSize = 12;    // the six words after Magic and HeaderSize
constexpr std::size_t kHeaderSizeEnd = 4;  // the bytes of Magic and HeaderSize
constexpr std::size_t kPaletteBytes = 512;
// kMaxTotalCells (was.h) counts rows and slots too, so that slots sharing one tall record cannot
// exhaust memory or time either: a row as 4 cells, for its table entry read at load and its row
// record in the drawing aid, however few cells it has.
constexpr int64_t kCellsPerRow = 4;
// Every image slot, a missing one too, counted as the cells its record, its placeholder and its
// entry among the drawing aids take (the entry's node adds a link and the key to the aid).
constexpr std::size_t kDrawAidEntryBytes = sizeof(TWasDrawBytes) + 2 * sizeof(void*);
constexpr int64_t kCellsPerImage = (sizeof(TWasImage) + kDrawAidEntryBytes) / sizeof(TWasCell) + 1;
// Codes that make cells read at most 3 bytes a cell (an alpha run of one), end-of-row codes one
// byte a row; rows that read more than that beyond the file's size re-read codes that make
// nothing, which would let a small file take time quadratic in its size.
constexpr int64_t kMaxCodeBytesPerCell = 3;

// Calls visit() for image i if present in the offset table, with the reader at its record, and
// returns whether it was. Failures inside image i are raised as its EWasImageError.
template <typename Visit>
bool VisitImage(TByteReader& reader, const TWasHeader& header, const TWasLayout& layout,
                std::size_t i, Visit&& visit) {
  reader.Seek(layout.TableStart + 4 * i);
  const uint32_t offset = reader.U32();
  if (offset == 0) return false;
  try {
    reader.Seek(layout.PaletteStart + offset);
    visit();
  } catch (const EReadPastEnd&) {
    throw EWasImageError("图片数据超出文件范围！", static_cast<int>(i), header.FrameCount);
  } catch (const Exception& error) {
    throw EWasImageError(error.what(), static_cast<int>(i), header.FrameCount);
  }
  return true;
}

constexpr char kTooManyCells[] = "文件中图片的像素总数太多，无法载入！";

}  // namespace

void ReadWasHead(TByteReader& reader, TWasHeader& header, std::vector<uint8_t>& extra) {
  uint8_t head[kFixedHeaderSize] = {};
  const std::size_t got = reader.ReadUpTo(head, sizeof head);
  TByteReader words(head);
  // Braced initialisers are evaluated in order.
  header = {words.U16(), words.U16(), words.U16(), words.U16(),
            words.U16(), words.U16(), words.U16(), words.U16()};
  if (header.Magic != kWasMagic) throw Exception("错误的文件标识！");
  if (header.HeaderSize < kMinHeaderSize) {
    constexpr char kUnknownHeaderSize[] = "错误的文件版本，请与作者联系！";
    if (got < kHeaderSizeEnd) throw EWasHeaderCutShort(kUnknownHeaderSize);
    throw Exception(kUnknownHeaderSize);
  }
  if (header.HeaderSize > kMinHeaderSize) {
    // A file too short for its extra bytes keeps what it has and fails at the palette check.
    extra.resize(std::min<std::size_t>(header.HeaderSize - kMinHeaderSize, reader.Remaining()));
    reader.ReadUpTo(extra.data(), extra.size());
  }
  if (header.SpriteCount == 0 || header.FrameCount == 0) throw Exception("错误的精灵数或帧数！");
}

TWasLayout CheckWasLayout(std::size_t size, const TWasHeader& header) {
  if (size > kMaxWasFileSize) throw Exception("文件太大，无法载入！");
  TWasLayout layout;
  layout.PaletteStart = 4 + std::size_t{header.HeaderSize};
  if (size < layout.PaletteStart + kPaletteBytes) throw Exception("文件不完整，调色板缺失！");
  layout.TableStart = layout.PaletteStart + kPaletteBytes;
  layout.Count = std::size_t{header.SpriteCount} * header.FrameCount;
  if ((size - layout.TableStart) / 4 < layout.Count)
    throw Exception("文件不完整，图片偏移表缺失！");
  if (static_cast<int64_t>(layout.Count) > kMaxTotalCells / kCellsPerImage)
    throw Exception(kTooManyCells);
  return layout;
}

void ReadWasPalette(TByteReader& reader, const TWasLayout& layout, TPalette& palette) {
  reader.Seek(layout.PaletteStart);
  for (RGB565& entry : palette) entry = reader.U16();
}

TWasRecordSizes ReadWasRecordSizes(TByteReader& reader, const TWasHeader& header,
                                   const TWasLayout& layout) {
  // Sizes of all images first, so that nothing is allocated for a file that claims too much.
  TWasRecordSizes sizes;
  try {
    for (std::size_t i = 0; i < layout.Count; ++i)
      VisitImage(reader, header, layout, i, [&] {
        TWasImage record;
        sizes.Cells += ReadWasImageRecord(reader, record);
        sizes.Rows += record.Height;
      });
  } catch (const EWasImageError& error) {
    sizes.Fault = error;
  }
  if (static_cast<int64_t>(layout.Count) * kCellsPerImage + sizes.Cells +
          kCellsPerRow * sizes.Rows >
      kMaxTotalCells)
    throw Exception(kTooManyCells);
  return sizes;
}

int64_t WasRowBytes(std::size_t size, const TWasRecordSizes& sizes) {
  return static_cast<int64_t>(size) + kMaxCodeBytesPerCell * sizes.Cells + sizes.Rows;
}

void DecodeWasImageAt(TByteReader& reader, const TWasHeader& header, const TWasLayout& layout,
                      std::size_t number, TWasImage& image, TWasDecodeScratch& scratch) {
  if (!VisitImage(reader, header, layout, number, [&] { DecodeWasImage(image, reader, scratch); }))
    image = MissingWasImage();
}

TWasImageReader::TWasImageReader(std::span<const uint8_t> bytes) : reader_(bytes) {
  ReadWasHead(reader_, header_, extra_);
  layout_ = CheckWasLayout(bytes.size(), header_);
  ReadWasPalette(reader_, layout_, palette_);
  const TWasRecordSizes sizes = ReadWasRecordSizes(reader_, header_, layout_);
  // A load fails for such a file too, once it has decoded the images before the record.
  if (sizes.Fault) throw *sizes.Fault;
  scratch_.RowBytesLeft = WasRowBytes(bytes.size(), sizes);
}

void TWasImageReader::Decode(std::size_t number, TWasImage& image) {
  if (number >= layout_.Count) throw Exception("没有第" + std::to_string(number) + "张图片！");
  DecodeWasImageAt(reader_, header_, layout_, number, image, scratch_);
}
