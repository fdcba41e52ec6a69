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
// of more pixels than the tool ever writes is read. Errors name the file by name. The samples are
// taken as stored, whatever the colour chunks say; notSrgb, when given, gets why they say that
// the samples are not sRGB (an iCCP profile whose description does not name sRGB, or a gAMA
// other than 1/2.2 within 2%, with no sRGB chunk), or nothing.
TRaster32 DecodePng(std::span<const uint8_t> bytes, const std::string& name,
                    std::optional<TImageSize> size = std::nullopt, std::string* notSrgb = nullptr);

// Reads the file at path and decodes it.
TRaster32 ReadPngFile(const std::string& path, std::optional<TImageSize> size = std::nullopt,
                      std::string* notSrgb = nullptr);
