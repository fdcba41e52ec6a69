#pragma once

// Sprite fixtures and comparisons shared by the tests of the sprite exchange and those above it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/box.h"
#include "platform/raster.h"
#include "platform/testing/same_pixels.h"
#include "platform/testing/temp_folder.h"
#include "sprite/was_encoder.h"

namespace exchange_test {

// 2 sprites x 3 frames on a 16 x 12 frame keyed at (8, 10): opaque, partial and transparent
// cells with stray indices, image 4 missing, image 5 overhanging the frame on every side.
TWasSource SampleSource();
// SampleSource with image 1 moved wholly outside the frame (left of it).
TWasSource OverhangSource();
// One sprite of n frames, each frame a different single colour square.
TWasSource FramesSource(int frames);

// Writes the encoded source to path (folders created) and returns path.
std::string WriteSprite(const std::string& path, const TWasSource& source);
void WriteText(const std::string& path, const std::string& text);

}  // namespace exchange_test

// For test messages; found by argument-dependent lookup, so outside the namespace.
std::ostream& operator<<(std::ostream& out, const TBox& rect);
