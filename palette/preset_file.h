#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "palette/transform.h"

// One segment of a preset file with its presets in file order.
struct PalLib {
  int32_t StartIndex = 0;
  int32_t EndIndex = 0;
  std::vector<TColorMatrix> Presets;
  friend bool operator==(const PalLib&, const PalLib&) = default;
};

// Everything a preset file gives the tuner.
struct TPresetFile {
  std::vector<PalLib> PalLibs;
  std::vector<TPalSegment> Segments;                    // one per PalLib, matrix = its preset 0
  std::vector<std::string> SegmentTexts;                // "0~63"
  std::array<std::vector<std::string>, 4> PresetTexts;  // lists 1 to 4: "[0]   0~63"
};

// Reads the bytes of a .wpal file. Raises the error "这可不是有效的调色板配置文件哦！" for bytes
// that are not a valid preset file: a wrong tag, a negative segment count, a segment without
// presets, or fewer bytes than the counts announce. Bytes after the last preset are ignored;
// boundaries and coefficients are kept as read. Returns a new value, so a caller keeps its state on
// failure.
TPresetFile ReadPresetFile(std::span<const uint8_t> bytes);

// Reads a .wpal file as ReadPresetFile does; raises the file layer's error for a file that cannot
// be read.
TPresetFile LoadPresetFile(const std::string& FileName);

// The bytes of a preset file for palLibs, boundaries taken from StartIndex (and the last
// EndIndex + 1; 0 when there is no segment). Presets are written as given, none included. Used to
// make the shipped presets and test fixtures.
std::vector<uint8_t> EncodePresetFile(const std::vector<PalLib>& palLibs);
