/*
 * Turns the bytes of a preset file into segments, their presets and the texts that list them, and
 * writes such bytes back. Reading checks the tag, then takes the segment boundaries, then the
 * presets segment by segment. A count is compared with the bytes left before memory is reserved
 * for it, and a short read ends in the same exception as a bad count or tag.
 */
#include "palette/preset_file.h"

#include <cstring>
#include <span>

#include "platform/byte_reader.h"
#include "platform/byte_writer.h"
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

bool TagMatches(TByteReader& reader) {
  const uint8_t* tag = reader.Peek(sizeof kTag);
  if (!tag || std::memcmp(tag, kTag, sizeof kTag) != 0) return false;
  reader.Skip(sizeof kTag);
  return true;
}

std::string RangeText(const PalLib& lib) {
  return std::to_string(lib.StartIndex) + "~" + std::to_string(lib.EndIndex);
}

// b - 1 as the format's 32-bit arithmetic gives it, without signed overflow.
int32_t BoundaryBefore(int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(b) - 1u); }

std::vector<PalLib> ReadPalLibs(TByteReader& reader) {
  const int32_t count = reader.I32();
  // One segment needs 4 + 44 = 48 more bytes: the first boundary and its own minimum. The product
  // is 64-bit, so a huge count cannot wrap past the check.
  if (count < 0 || reader.Remaining() < kIntSize + kMinSegmentSize * uint64_t(count)) Reject();
  std::vector<PalLib> libs(static_cast<std::size_t>(count));
  int32_t boundary = reader.I32();
  for (PalLib& lib : libs) {
    // Neighbours share a boundary: 0, 64, 128 gives 0~63 and 64~127.
    lib.StartIndex = boundary;
    boundary = reader.I32();
    lib.EndIndex = BoundaryBefore(boundary);
  }
  for (PalLib& lib : libs) {
    const int32_t presets = reader.I32();
    // Dividing the bytes left avoids a product that could overflow, and at least one preset is
    // needed because ReadPresetFile takes the front one as the segment's matrix.
    if (presets < 1 || reader.Remaining() / kMatrixSize < static_cast<uint32_t>(presets)) Reject();
    lib.Presets.resize(static_cast<std::size_t>(presets));
    for (TColorMatrix& matrix : lib.Presets)
      for (uint32_t& c : matrix.C) c = reader.U32();
  }
  return libs;
}

}  // namespace

TPresetFile ReadPresetFile(std::span<const uint8_t> bytes) {
  TByteReader reader(bytes);
  if (!TagMatches(reader)) Reject();
  TPresetFile file;
  try {
    file.PalLibs = ReadPalLibs(reader);
  } catch (const EReadPastEnd&) {
    Reject();
  }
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

// Of the end indices just the last is written, so segments must follow on without gaps to read
// back unchanged: 0~10 and 20~30 would return as 0~19 and 20~30.
std::vector<uint8_t> EncodePresetFile(const std::vector<PalLib>& palLibs) {
  std::vector<uint8_t> bytes(std::begin(kTag), std::end(kTag));
  TByteWriter out(bytes);
  out.U32(static_cast<uint32_t>(palLibs.size()));
  for (const PalLib& lib : palLibs) out.I32(lib.StartIndex);
  out.U32(palLibs.empty() ? 0u : static_cast<uint32_t>(palLibs.back().EndIndex) + 1u);
  for (const PalLib& lib : palLibs) {
    out.U32(static_cast<uint32_t>(lib.Presets.size()));
    for (const TColorMatrix& matrix : lib.Presets)
      for (uint32_t c : matrix.C) out.U32(c);
  }
  return bytes;
}
