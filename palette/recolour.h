#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "palette/preset_file.h"
#include "sprite/rgb565.h"

// The original palette with every segment recoloured in order by its chosen preset: picks maps a
// segment to its preset, and a segment not picked takes its preset 0. Coefficients are held to
// the sliders' range. Raises an error for a pick the preset file does not hold.
TPalette Recolour(const TPalette& original, const TPresetFile& presets,
                  const std::map<std::size_t, std::size_t>& picks);

// Each segment of presets that recolours nothing, as "segment 2 (4~299)": one reaching outside
// the palette's entries 0 to 255, or one whose end comes before its start.
std::vector<std::string> SegmentsRecolouringNothing(const TPresetFile& presets);
