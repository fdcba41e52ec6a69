#include "sprite/was.h"

#include <algorithm>
#include <climits>

#include "platform/files.h"
#include "sprite/byte_reader.h"

namespace {

constexpr std::size_t kFixedHeaderSize = 16;
constexpr uint16_t kMinHeaderSize = 12;  // the six words after Magic and HeaderSize
constexpr std::size_t kPaletteBytes = 512;
constexpr std::size_t kImageRecordSize = 16;
// Largest image accepted: 64 Mi cells (128 MiB), far beyond any real sprite frame, small enough
// that a forged size cannot exhaust memory.
constexpr int64_t kMaxImageCells = int64_t{1} << 26;
// Largest total over a file's images: 256 Mi cells (512 MiB of decoded cells).
constexpr int64_t kMaxTotalCells = int64_t{1} << 28;
// BodySize is a signed 32-bit length.
constexpr std::size_t kMaxFileSize = INT32_MAX;

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void PutWord(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

std::string RowMessage(int32_t row, const char* text) { return "第" + std::to_string(row) + text; }

// Decodes the codes of one row into row[0..width); visible runs go to spans.
void DecodeRow(TByteReader& reader, TWasCell* row, int32_t width, int32_t r, TWasSpans& spans) {
  int32_t x = 0;
  while (x < width) {
    const uint8_t code = reader.U8();
    int32_t n;
    switch (code >> 6) {
      case 0:
        if (code == 0) {
          x = width;
          continue;
        }
        n = (code & 0x20) ? 1 : code & 0x1F;
        break;
      default:
        n = code & 0x3F;
        break;
    }
    if (n > width - x) throw Exception(RowMessage(r, "行遇到错误数据啦！"));
    switch (code >> 6) {
      case 0: {
        uint8_t alpha, index;
        if (code & 0x20) {
          alpha = code & 0x1F;
          index = reader.U8();
        } else {
          const uint8_t* p = reader.Take(2);
          alpha = p[0] & 0x1F;
          index = p[1];
        }
        for (int32_t i = 0; i < n; ++i) row[x + i] = {alpha, index};
        if (alpha != 0) spans.Add(x, n, false);
        break;
      }
      case 1: {
        const uint8_t* p = reader.Take(static_cast<std::size_t>(n));
        for (int32_t i = 0; i < n; ++i) row[x + i] = {32, p[i]};
        if (n != 0) spans.Add(x, n, true);
        break;
      }
      case 2: {
        const uint8_t index = reader.U8();
        for (int32_t i = 0; i < n; ++i) row[x + i] = {32, index};
        if (n != 0) spans.Add(x, n, true);
        break;
      }
      default:
        break;
    }
    x += n;
  }
}

// Reads and checks the 16-byte image record at the reader's position; returns its cell count.
int64_t ReadImageRecord(TByteReader& reader, TWasImage& image) {
  image.KeyX = reader.I32();
  image.KeyY = reader.I32();
  image.Width = reader.I32();
  image.Height = reader.I32();
  if (image.Height < 0 || (image.Width < 0 && image.Height > 0))
    throw Exception("图片的宽度或高度错误！");
  const int64_t cells = int64_t{image.Width} * image.Height;
  if (cells > kMaxImageCells) throw Exception("图片太大，无法载入！");
  return cells;
}

// Calls visit(i) for every image i present in the offset table, with the reader at its record.
// Failures inside image i are raised as its EWasImageError.
template <typename Visit>
void ForEachImage(TByteReader& reader, std::size_t tableStart, std::size_t paletteStart,
                  std::size_t count, Visit&& visit) {
  for (std::size_t i = 0; i < count; ++i) {
    reader.Seek(tableStart + 4 * i);
    const uint32_t offset = reader.U32();
    if (offset == 0) continue;
    try {
      reader.Seek(paletteStart + offset);
      visit(i);
    } catch (const EReadPastEnd&) {
      throw EWasImageError("图片数据超出文件范围！", static_cast<int>(i));
    } catch (const Exception& error) {
      throw EWasImageError(error.what(), static_cast<int>(i));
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
  Header = {Word(head),     Word(head + 2),  Word(head + 4),  Word(head + 6),
            Word(head + 8), Word(head + 10), Word(head + 12), Word(head + 14)};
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

  Images.assign(count, TWasImage{});
  Spans.assign(count, TWasSpans{});
  reader.Seek(paletteStart);
  for (RGB565& entry : OriginalPalette) entry = reader.U16();

  // Sizes of all images first, so that nothing is allocated for a file that claims too much.
  int64_t totalCells = 0;
  ForEachImage(reader, tableStart, paletteStart, count, [&](std::size_t) {
    TWasImage record;
    totalCells += ReadImageRecord(reader, record);
  });
  if (totalCells > kMaxTotalCells) throw Exception("文件中图片的像素总数太多，无法载入！");

  for (std::size_t i = 0; i < count; ++i) {
    // Missing images keep this placeholder: one transparent cell.
    Images[i] = {0, 0, 1, 1, {TWasCell{}}};
    Spans[i].Reset(1);
    Spans[i].EndRow();
  }
  ForEachImage(reader, tableStart, paletteStart, count,
               [&](std::size_t i) { DecodeImage(Images[i], Spans[i], reader); });

  FileName = path;
  BodySize = static_cast<int32_t>(bytes.size() - tableStart);
  Palette = OriginalPalette;
  Body.assign(bytes.begin() + static_cast<std::ptrdiff_t>(tableStart), bytes.end());
  Loaded = true;
}

void TWasFile::DecodeImage(TWasImage& image, TWasSpans& spans, TByteReader& reader) {
  const std::size_t start = reader.Position();
  const int64_t cells = ReadImageRecord(reader, image);
  const std::size_t rowTable = start + kImageRecordSize;
  if (reader.Remaining() / 4 < static_cast<std::size_t>(image.Height))
    throw Exception("图片的行偏移表超出文件范围！");

  image.Cells.assign(static_cast<std::size_t>(cells), TWasCell{});
  spans.Reset(image.Height);
  for (int32_t r = 0; r < image.Height; ++r) {
    if (image.Width > 0) {
      try {
        reader.Seek(rowTable + 4 * static_cast<std::size_t>(r));
        reader.Seek(start + reader.U32());
        DecodeRow(reader, image.Cells.data() + static_cast<std::size_t>(r) * image.Width,
                  image.Width, r, spans);
      } catch (const EReadPastEnd&) {
        throw Exception(RowMessage(r, "行的数据超出文件范围！"));
      }
    }
    spans.EndRow();
  }
}

void TWasFile::SaveToFile(const std::string& path) const {
  uint8_t head[kFixedHeaderSize];
  const uint16_t words[] = {Header.Magic, Header.HeaderSize, Header.SpriteCount, Header.FrameCount,
                            Header.Width, Header.Height,     Header.KeyX,        Header.KeyY};
  for (std::size_t i = 0; i < 8; ++i) PutWord(head + 2 * i, words[i]);
  uint8_t palette[kPaletteBytes];
  for (std::size_t i = 0; i < Palette.size(); ++i) PutWord(palette + 2 * i, Palette[i]);
  const std::span<const uint8_t> parts[] = {head, ExtraHeader, palette, Body};
  ReplaceFile(path, parts);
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
void TWasFile::SetPalette(const TPalette& source) { Palette = source; }

void TWasFile::ResetHeader() {
  Header = {};
  FileName.clear();
  BodySize = 0;
  ExtraSize = 0;
}

void TWasFile::FreeImages() {
  Images = {};
  Spans = {};
  Body = {};
  ExtraHeader = {};
  Loaded = false;
}
