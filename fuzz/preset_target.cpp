// Reads arbitrary bytes as a preset file; a file that reads is checked against what the tuner
// relies on, written back, and every segment's preset 0 is applied to a palette.

#include <algorithm>
#include <span>

#include "fuzz/fuzz_targets.h"
#include "palette/preset_file.h"
#include "platform/error.h"
#include "sprite/testing/fixtures.h"

void FuzzPresetRead(const uint8_t* data, std::size_t size) {
  const std::span<const uint8_t> input(data, size);
  TPresetFile file;
  try {
    file = ReadPresetFile(input);
  } catch (const Exception&) {
    return;
  }
  const std::size_t count = file.PalLibs.size();
  FUZZ_CHECK(file.Segments.size() == count && file.SegmentTexts.size() == count);
  for (std::size_t k = 0; k < file.PresetTexts.size(); ++k)
    FUZZ_CHECK(file.PresetTexts[k].size() == (k < count ? file.PalLibs[k].Presets.size() : 0));

  // The reader ignores trailing bytes, so writing the segments back gives a prefix of the input;
  // only the lone boundary of a file without segments is not kept.
  const std::vector<uint8_t> encoded = EncodePresetFile(file.PalLibs);
  const std::size_t loneBoundary = count == 0 ? 8 : encoded.size();
  FUZZ_CHECK(encoded.size() <= size &&
             std::equal(encoded.begin(), encoded.begin() + loneBoundary, data));

  const TPalette source = sprite_test::DistinctPalette();
  for (std::size_t i = 0; i < count; ++i) {
    const PalLib& lib = file.PalLibs[i];
    const TPalSegment& segment = file.Segments[i];
    FUZZ_CHECK(!lib.Presets.empty() && segment.Matrix == lib.Presets.front());
    FUZZ_CHECK(segment.StartIndex == lib.StartIndex && segment.EndIndex == lib.EndIndex);
    TPalette result = source;
    const bool inRange = segment.StartIndex >= 0 && segment.EndIndex <= 255;
    FUZZ_CHECK(TransformSegment(source, result, segment.StartIndex, segment.EndIndex,
                                segment.Matrix) == inRange);
    // Entries outside the segment are never touched.
    for (int32_t k = 0; k < 256; ++k)
      if (!inRange || k < segment.StartIndex || k > segment.EndIndex)
        FUZZ_CHECK(result[k] == source[k]);
  }
}
