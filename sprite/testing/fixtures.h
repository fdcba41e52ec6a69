#pragma once

// Images, palettes and files that the tests and fuzz targets of every layer build sprites from.

#include <cstdint>
#include <optional>
#include <vector>

#include "sprite/was.h"

namespace sprite_test {

// A width x height image keyed at (keyX, keyY), every cell fill.
TWasImage MakeImage(int32_t width, int32_t height, int32_t keyX = 0, int32_t keyY = 0,
                    TWasCell fill = {});

inline TWasCell& At(TWasImage& image, int x, int y) { return image.Cells[y * image.Width + x]; }

// Entry i is i * 257: every entry differs, and no entry draws any of the stage's own colours
// (those have channel values that a 5- or 6-bit channel cannot reach).
TPalette DistinctPalette();

// A file of sprites x frames images (given in order; missing ones are offset 0) over palette,
// with a 64 x 48 frame keyed at (10, 20) and the given extra header bytes.
std::vector<uint8_t> MakeFile(std::vector<std::optional<TWasImage>> images, int sprites, int frames,
                              const TPalette& palette = DistinctPalette(),
                              std::vector<uint8_t> extra = {});

std::vector<uint8_t> OneImageFile(const TWasImage& image,
                                  const TPalette& palette = DistinctPalette());

}  // namespace sprite_test
