#include "sprite/was_encoder.h"

#include <string>

#include "platform/error.h"

namespace {

constexpr int kMaxSkip = 0x3F;
constexpr int kMaxLiteral = 0x3F;
constexpr int kMaxRepeat = 0x3F;
constexpr int kMaxAlphaRun = 0x1F;
constexpr uint8_t kOpaque = 32;
// Shortest run of equal opaque indices worth a repeat code inside literal data.
constexpr int kMinRepeat = 3;

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutU32At(std::vector<uint8_t>& out, std::size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutU16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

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
    if (cell.Alpha > kOpaque) throw Exception("透明度超出范围：" + std::to_string(cell.Alpha));
    if (IsBlank(cell)) {
      std::size_t end = x;
      while (end < row.size() && IsBlank(row[end])) ++end;
      if (end == row.size()) {
        out.push_back(0x00);
        break;
      }
      for (; x < end; x += kMaxSkip) {
        const auto n = std::min<std::size_t>(kMaxSkip, end - x);
        out.push_back(static_cast<uint8_t>(0xC0 | n));
      }
      x = end;
    } else if (cell.Alpha < kOpaque) {
      // Partial, or transparent with an index worth keeping.
      const int n = cell.Alpha == 0 ? 1 : SameRun(row, x, kMaxAlphaRun);
      if (n == 1) {
        out.push_back(static_cast<uint8_t>(0x20 | cell.Alpha));
      } else {
        out.push_back(static_cast<uint8_t>(n));
        out.push_back(cell.Alpha);
      }
      out.push_back(cell.Index);
      x += static_cast<std::size_t>(n);
    } else if (const int n = SameRun(row, x, kMaxRepeat); n >= 2) {
      out.push_back(static_cast<uint8_t>(0x80 | n));
      out.push_back(cell.Index);
      x += static_cast<std::size_t>(n);
    } else {
      // Literal up to the next cell that is not opaque or starts a repeat.
      std::size_t end = x + 1;
      while (end < row.size() && end - x < kMaxLiteral && row[end].Alpha == kOpaque &&
             SameRun(row, end, kMinRepeat) < kMinRepeat)
        ++end;
      out.push_back(static_cast<uint8_t>(0x40 | (end - x)));
      for (; x < end; ++x) out.push_back(row[x].Index);
    }
  }
  return out;
}

std::vector<uint8_t> EncodeWasHead(const TWasSource& source) {
  std::vector<uint8_t> out;
  for (const uint16_t word :
       {source.Header.Magic, source.Header.HeaderSize, source.Header.SpriteCount,
        source.Header.FrameCount, source.Header.Width, source.Header.Height, source.Header.KeyX,
        source.Header.KeyY})
    PutU16(out, word);
  out.insert(out.end(), source.ExtraHeader.begin(), source.ExtraHeader.end());
  for (const RGB565 entry : source.Palette) PutU16(out, entry);
  return out;
}

std::vector<uint8_t> EncodeWasImage(const TWasImage& image) {
  const int64_t cells =
      image.Height <= 0 || image.Width <= 0 ? 0 : int64_t{image.Width} * image.Height;
  if (static_cast<int64_t>(image.Cells.size()) != cells) throw Exception("图片的像素数与宽高不符");
  std::vector<uint8_t> out;
  PutU32(out, static_cast<uint32_t>(image.KeyX));
  PutU32(out, static_cast<uint32_t>(image.KeyY));
  PutU32(out, static_cast<uint32_t>(image.Width));
  PutU32(out, static_cast<uint32_t>(image.Height));
  const std::size_t rowTable = out.size();
  out.resize(rowTable + 4 * static_cast<std::size_t>(std::max(image.Height, 0)));
  for (int32_t r = 0; r < image.Height; ++r) {
    PutU32At(out, rowTable + 4 * static_cast<std::size_t>(r), static_cast<uint32_t>(out.size()));
    if (cells == 0) continue;
    const std::span<const TWasCell> row(image.Cells.data() + std::size_t(r) * image.Width,
                                        static_cast<std::size_t>(image.Width));
    const std::vector<uint8_t> codes = EncodeWasRow(row);
    out.insert(out.end(), codes.begin(), codes.end());
  }
  return out;
}

std::vector<uint8_t> EncodeWas(const TWasSource& source) {
  std::vector<uint8_t> out = EncodeWasHead(source);
  const std::size_t paletteStart = out.size() - 2 * source.Palette.size();
  const std::size_t table = out.size();
  out.resize(table + 4 * source.Images.size());
  for (std::size_t i = 0; i < source.Images.size(); ++i) {
    if (!source.Images[i]) continue;
    std::vector<uint8_t> record;
    try {
      record = EncodeWasImage(*source.Images[i]);
    } catch (const Exception& error) {
      throw Exception(std::string(error.what()) + "：第" + std::to_string(i) + "张");
    }
    PutU32At(out, table + 4 * i, static_cast<uint32_t>(out.size() - paletteStart));
    out.insert(out.end(), record.begin(), record.end());
  }
  return out;
}
