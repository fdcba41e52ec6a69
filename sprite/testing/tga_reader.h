#pragma once

#include <string>

#include "raster/raster.h"

namespace sprite_test {

// Reads a TGA file of the export's layout (18-byte header, then 32-bit rows from the bottom up)
// into a raster whose row 0 is the top row. Raises an Exception for a file of another size.
TRaster32 ReadTga(const std::string& path);

}  // namespace sprite_test
