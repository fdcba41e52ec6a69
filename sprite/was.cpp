#include "sprite/was.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "platform/byte_reader.h"
#include "platform/files.h"
#include "sprite/was_decode.h"
#include "sprite/was_encoder.h"

namespace {

constexpr std::size_t kFixedHeaderSize = 16;
constexpr uint16_t kMinHeaderSize = 12;  // the six words after Magic and HeaderSize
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
// BodySize is a signed 32-bit length.
constexpr std::size_t kMaxFileSize = INT32_MAX;

// Calls visit(i) for every image i below count present in the offset table, with the reader at
// its record. Failures inside image i are raised as its EWasImageError.
template <typename Visit>
void ForEachImage(TByteReader& reader, const TWasHeader& header, std::size_t count, Visit&& visit) {
  const std::size_t paletteStart = 4 + std::size_t{header.HeaderSize};
  const std::size_t tableStart = paletteStart + kPaletteBytes;
  for (std::size_t i = 0; i < count; ++i) {
    reader.Seek(tableStart + 4 * i);
    const uint32_t offset = reader.U32();
    if (offset == 0) continue;
    try {
      reader.Seek(paletteStart + offset);
      visit(i);
    } catch (const EReadPastEnd&) {
      throw EWasImageError("图片数据超出文件范围！", static_cast<int>(i), header.FrameCount);
    } catch (const Exception& error) {
      throw EWasImageError(error.what(), static_cast<int>(i), header.FrameCount);
    }
  }
}

}  // namespace

TWasFile::TWasFile() {
  ResetHeader();
  Loaded = false;
}

TWasFile::~TWasFile() { FreeImages(); }

void TWasFile::LoadFromFile(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  LoadFromMemory(bytes, path);
}

void TWasFile::LoadFromMemory(std::span<const uint8_t> bytes, const std::string& path) {
  FreeImages();
  ResetHeader();
  TByteReader reader(bytes);

  uint8_t head[kFixedHeaderSize] = {};
  reader.ReadUpTo(head, sizeof head);
  TByteReader words(head);
  // Braced initialisers are evaluated in order.
  Header = {words.U16(), words.U16(), words.U16(), words.U16(),
            words.U16(), words.U16(), words.U16(), words.U16()};
  if (Header.Magic != kWasMagic) throw Exception("错误的文件标识！");
  if (Header.HeaderSize < kMinHeaderSize) throw Exception("错误的文件版本，请与作者联系！");
  if (Header.HeaderSize > kMinHeaderSize) {
    ExtraSize = Header.HeaderSize - kMinHeaderSize;
    // A file too short for its extra bytes keeps what it has and fails at the palette check.
    ExtraHeader.resize(std::min<std::size_t>(ExtraSize, reader.Remaining()));
    reader.ReadUpTo(ExtraHeader.data(), ExtraHeader.size());
  }
  if (Header.SpriteCount == 0 || Header.FrameCount == 0) throw Exception("错误的精灵数或帧数！");

  if (bytes.size() > kMaxFileSize) throw Exception("文件太大，无法载入！");
  const std::size_t paletteStart = 4 + std::size_t{Header.HeaderSize};
  if (bytes.size() < paletteStart + kPaletteBytes) throw Exception("文件不完整，调色板缺失！");
  const std::size_t tableStart = paletteStart + kPaletteBytes;
  const std::size_t count = std::size_t{Header.SpriteCount} * Header.FrameCount;
  if ((bytes.size() - tableStart) / 4 < count) throw Exception("文件不完整，图片偏移表缺失！");

  if (static_cast<int64_t>(count) > kMaxTotalCells / kCellsPerImage)
    throw Exception("文件中图片的像素总数太多，无法载入！");

  Images.assign(count, TWasImage{});
  reader.Seek(paletteStart);
  for (RGB565& entry : OriginalPalette) entry = reader.U16();

  // Sizes of all images first, so that nothing is allocated for a file that claims too much. A
  // faulty record is raised once the images before it are decoded, whose own faults come first.
  int64_t totalCells = 0, totalRows = 0;
  std::optional<EWasImageError> sizeFault;
  try {
    ForEachImage(reader, Header, count, [&](std::size_t) {
      TWasImage record;
      totalCells += ReadWasImageRecord(reader, record);
      totalRows += record.Height;
    });
  } catch (const EWasImageError& error) {
    sizeFault = error;
  }
  const auto decoded = sizeFault ? static_cast<std::size_t>(sizeFault->ImageNumber()) : count;
  if (static_cast<int64_t>(count) * kCellsPerImage + totalCells + kCellsPerRow * totalRows >
      kMaxTotalCells)
    throw Exception("文件中图片的像素总数太多，无法载入！");

  for (std::size_t i = 0; i < count; ++i) {
    // Missing images keep this placeholder: one transparent cell.
    Images[i] = {0, 0, 1, 1, {TWasCell{}}};
  }
  TWasDecodeScratch scratch;
  scratch.RowBytesLeft =
      static_cast<int64_t>(bytes.size()) + kMaxCodeBytesPerCell * totalCells + totalRows;
  ForEachImage(reader, Header, decoded,
               [&](std::size_t i) { DecodeImage(Images[i], reader, scratch); });
  if (sizeFault) throw *sizeFault;

  FileName = path;
  BodySize = static_cast<int32_t>(bytes.size() - tableStart);
  Palette = OriginalPalette;
  Body.assign(bytes.begin() + static_cast<std::ptrdiff_t>(tableStart), bytes.end());
  Loaded = true;
}

void TWasFile::SaveToFile(const std::string& path, TOutputReplace replace) const {
  const std::vector<uint8_t> head = EncodeWasHead(Header, ExtraHeader, Palette);
  const std::span<const uint8_t> parts[] = {head, Body};
  ReplaceFile(path, parts, replace);
}

void TWasFile::Clear() {
  FreeImages();
  ResetHeader();
}

int TWasFile::GetSpriteCount() const { return Header.SpriteCount; }
int TWasFile::GetFrameCount() const { return Header.FrameCount; }
std::string TWasFile::GetFileName() const { return FileName; }
bool TWasFile::GetLoaded() const { return Loaded; }
void TWasFile::GetPalette(TPalette& dest) const { dest = Palette; }
void TWasFile::GetOriginalPalette(TPalette& dest) const { dest = OriginalPalette; }
void TWasFile::SetPalette(const TPalette& source) {
  Palette = source;
  DrawCache.PaletteChanged();
}

std::vector<bool> MissingSlots(const TWasFile& document) {
  TByteReader reader(document.GetBody());
  std::vector<bool> missing(document.GetImages().size());
  for (std::size_t i = 0; i < missing.size(); ++i) missing[i] = reader.U32() == 0;
  return missing;
}

void TWasFile::ResetHeader() {
  Header = {};
  FileName.clear();
  BodySize = 0;
  ExtraSize = 0;
}

void TWasFile::FreeImages() {
  Images = {};
  DrawCache.Clear();
  Body = {};
  ExtraHeader = {};
  Loaded = false;
}

int32_t LastPos(const std::string& SubStr, const std::string& Text) {
  if (SubStr.empty()) return 0;
  const std::size_t at = Text.rfind(SubStr);
  return at == std::string::npos ? 0 : static_cast<int32_t>(at + 1);
}
