#include "palette/preset_file.h"

#include <cstring>
#include <span>

#include "platform/error.h"
#include "platform/files.h"

namespace {

const char kInvalidPresetFile[] = "这可不是有效的调色板配置文件哦！";
inline constexpr uint8_t kTag[4] = {'w', 'p', 'a', 'l'};
inline constexpr std::size_t kIntSize = 4;
inline constexpr std::size_t kMatrixSize = 9 * kIntSize;
// Least a segment takes after the count: its end boundary, its preset count and preset 0.
inline constexpr uint64_t kMinSegmentSize = kIntSize + kIntSize + kMatrixSize;

[[noreturn]] void Reject() { throw Exception(kInvalidPresetFile); }

// Reads the file's bytes in order and refuses any read past their end.
class TPresetReader {
 public:
  explicit TPresetReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Remaining() const { return bytes_.size() - pos_; }

  // The next four bytes as a little-endian signed 32-bit integer.
  int32_t ReadInt() { return static_cast<int32_t>(ReadWord()); }

  uint32_t ReadWord() {
    if (Remaining() < kIntSize) Reject();
    const uint8_t* p = bytes_.data() + pos_;
    pos_ += kIntSize;
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
  }

  bool TagMatches() {
    if (Remaining() < sizeof kTag || std::memcmp(bytes_.data() + pos_, kTag, sizeof kTag) != 0)
      return false;
    pos_ += sizeof kTag;
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  std::size_t pos_ = 0;
};

std::string RangeText(const PalLib& lib) {
  return std::to_string(lib.StartIndex) + "~" + std::to_string(lib.EndIndex);
}

// b - 1 as the format's 32-bit arithmetic gives it, without signed overflow.
int32_t BoundaryBefore(int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(b) - 1u); }

std::vector<PalLib> ReadPalLibs(TPresetReader& reader) {
  const int32_t count = reader.ReadInt();
  if (count < 0 || reader.Remaining() < kIntSize + kMinSegmentSize * uint64_t(count)) Reject();
  std::vector<PalLib> libs(static_cast<std::size_t>(count));
  int32_t boundary = reader.ReadInt();
  for (PalLib& lib : libs) {
    lib.StartIndex = boundary;
    boundary = reader.ReadInt();
    lib.EndIndex = BoundaryBefore(boundary);
  }
  for (PalLib& lib : libs) {
    const int32_t presets = reader.ReadInt();
    if (presets < 1 || reader.Remaining() / kMatrixSize < static_cast<uint32_t>(presets)) Reject();
    lib.Presets.resize(static_cast<std::size_t>(presets));
    for (TColorMatrix& matrix : lib.Presets)
      for (uint32_t& c : matrix.C) c = reader.ReadWord();
  }
  return libs;
}

void PutWord(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

}  // namespace

TPresetFile ReadPresetFile(std::span<const uint8_t> bytes) {
  TPresetReader reader(bytes);
  if (!reader.TagMatches()) Reject();
  TPresetFile file;
  file.PalLibs = ReadPalLibs(reader);
  for (std::size_t i = 0; i < file.PalLibs.size(); ++i) {
    const PalLib& lib = file.PalLibs[i];
    const std::string range = RangeText(lib);
    if (i < file.PresetTexts.size())
      for (std::size_t j = 0; j < lib.Presets.size(); ++j)
        file.PresetTexts[i].push_back("[" + std::to_string(j) + "]   " + range);
    file.Segments.push_back({lib.StartIndex, lib.EndIndex, lib.Presets.front()});
    file.SegmentTexts.push_back(range);
  }
  return file;
}

TPresetFile LoadPresetFile(const std::string& FileName) {
  return ReadPresetFile(ReadWholeFile(FileName));
}

std::vector<uint8_t> EncodePresetFile(const std::vector<PalLib>& palLibs) {
  std::vector<uint8_t> out(std::begin(kTag), std::end(kTag));
  PutWord(out, static_cast<uint32_t>(palLibs.size()));
  for (const PalLib& lib : palLibs) PutWord(out, static_cast<uint32_t>(lib.StartIndex));
  PutWord(out, palLibs.empty() ? 0u : static_cast<uint32_t>(palLibs.back().EndIndex) + 1u);
  for (const PalLib& lib : palLibs) {
    PutWord(out, static_cast<uint32_t>(lib.Presets.size()));
    for (const TColorMatrix& matrix : lib.Presets)
      for (uint32_t c : matrix.C) PutWord(out, c);
  }
  return out;
}
