#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "raster/raster.h"

struct TImageSize {
  int Width = 0;
  int Height = 0;
};

// Decodes a PNG file of any colour type into blue, green, red, alpha (not premultiplied). Its
// size is checked before anything is allocated for it: it must be size when given, and no image
// of more pixels than the tool ever writes is read. Errors name the file by name.
TRaster32 DecodePng(std::span<const uint8_t> bytes, const std::string& name,
                    std::optional<TImageSize> size = std::nullopt);

// Reads the file at path and decodes it.
TRaster32 ReadPngFile(const std::string& path, std::optional<TImageSize> size = std::nullopt);
