#pragma once

// Sprite fixtures and comparisons shared by the tests of the sprite exchange and those above it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/temp_folder.h"
#include "raster/box.h"
#include "raster/raster.h"
#include "raster/testing/same_pixels.h"
#include "sprite/was_encoder.h"

namespace exchange_test {

// 2 sprites x 3 frames on a 16 x 12 frame keyed at (8, 10): opaque, partial and transparent
// cells with stray indices, image 4 missing, image 5 overhanging the frame on every side.
TWasSource SampleSource();
// SampleSource with image 1 moved wholly outside the frame (left of it).
TWasSource OverhangSource();
// One sprite of n frames, each frame a different single colour square.
TWasSource FramesSource(int frames);
// 2 sprites x 2 frames, every image filling the 5 x 4 frame with opaque cells: a sheet whose
// only transparent pixels are the gaps between cells.
TWasSource OpaqueSource();

// 18 sprites x 1001 frames, all missing, of which sprite 1 frame 1000 and sprite 17 (11 in
// hexadecimal) frame 0 would both be named 11000.
TWasSource ClashingNamesSource();
// FramesSource(2) with images so far apart that the canvas holding them is too large to write.
TWasSource OversizedCanvasSource();

// A frame of width x height whose pixels are of the kind the export writes, from at most 200
// colour words: every alpha byte of the export, transparent pixels all zero, and a transparent
// border.
TRaster32 ExportKindFrame(int width, int height, int seed);
// A frame of far more than 256 colours: ramps of red, green and blue, partial coverage along the
// left.
TRaster32 GradientFrame(int side);
// Sets the pixel at (x, y) to colour as the export fills it, with alphaByte.
void PaintPixel(TRaster32& picture, int x, int y, RGB565 colour, uint8_t alphaByte);

// A sprite file and its name.
using TNamedSprite = std::pair<std::string, std::vector<uint8_t>>;
// The sprites of every round trip of unpack and pack: SampleSource, with extra header bytes,
// images without pixels of sizes beyond the frame, and the samples in samplesDir.
std::vector<TNamedSprite> RoundTripSprites(const std::string& samplesDir);
// The files that load as sprites.
std::vector<TNamedSprite> LoadableSprites(const std::vector<TNamedSprite>& files);

// Writes the encoded source to path (folders created) and returns path.
std::string WriteSprite(const std::string& path, const TWasSource& source);
void WriteText(const std::string& path, const std::string& text);

// Writes at path SampleSource's sprite with a row of image 4 (sprite 1, frame 1) that claims more
// pixels than the image is wide, which the loader names as bad data in row 0; returns path.
std::string WriteSpriteWithBadRow(const std::string& path);

}  // namespace exchange_test

// For test messages; found by argument-dependent lookup, so outside the namespace.
std::ostream& operator<<(std::ostream& out, const TBox& rect);
