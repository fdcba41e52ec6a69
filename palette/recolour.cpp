/*
 * Applies a preset file to a palette and names the segments whose ranges recolour nothing. Picks
 * are checked in full before anything is computed; then each segment's matrix is clamped and
 * passed to TransformSegment, which reads the original and writes the result.
 */
#include "palette/recolour.h"

#include <string>

#include "palette/transform.h"
#include "platform/error.h"

TPalette Recolour(const TPalette& original, const TPresetFile& presets,
                  const std::map<std::size_t, std::size_t>& picks) {
  for (const auto& [segment, preset] : picks) {
    if (segment >= presets.PalLibs.size())
      throw Exception("the preset file has no segment " + std::to_string(segment) + " (it has " +
                      std::to_string(presets.PalLibs.size()) + ")");
    if (preset >= presets.PalLibs[segment].Presets.size())
      throw Exception("segment " + std::to_string(segment) + " has no preset " +
                      std::to_string(preset) + " (it has " +
                      std::to_string(presets.PalLibs[segment].Presets.size()) + ")");
  }
  // Every segment reads original, not result, so where two overlap the later replaces the earlier
  // instead of compounding with it.
  TPalette result = original;
  for (std::size_t s = 0; s < presets.PalLibs.size(); ++s) {
    const PalLib& lib = presets.PalLibs[s];
    const auto pick = picks.find(s);
    TColorMatrix matrix = lib.Presets.at(pick == picks.end() ? 0 : pick->second);
    // Coefficients are unsigned, so a stored 0xFFFFFFFF widens to 4294967295 and is held to 512,
    // not to 0.
    for (uint32_t& c : matrix.C) c = ClampCoefficient(c);
    // A segment outside the palette recolours nothing, as in the tuner.
    TransformSegment(original, result, lib.StartIndex, lib.EndIndex, matrix);
  }
  return result;
}

std::vector<std::string> SegmentsRecolouringNothing(const TPresetFile& presets) {
  std::vector<std::string> idle;
  for (std::size_t s = 0; s < presets.PalLibs.size(); ++s) {
    const PalLib& lib = presets.PalLibs[s];
    // Both ends are inclusive: 7~7 recolours one entry and is not listed, 8~7 is.
    if (lib.StartIndex < 0 || lib.EndIndex > 255 || lib.EndIndex < lib.StartIndex)
      idle.push_back("segment " + std::to_string(s) + " (" + std::to_string(lib.StartIndex) + "~" +
                     std::to_string(lib.EndIndex) + ")");
  }
  return idle;
}
