/*
 * Rebuilds the pixels of an exported TGA for the tests to compare: the whole file is read, its
 * size is checked against the header's width and height, and the bottom-up rows are copied in
 * reverse.
 */
#include "sprite/testing/tga_reader.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/byte_reader.h"
#include "platform/error.h"
#include "platform/files.h"

namespace sprite_test {

namespace {

constexpr std::size_t kHeaderSize = 18;
constexpr std::size_t kSizeAt = 12;  // width, then height, as 16-bit words

}  // namespace

TRaster32 ReadTga(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  if (bytes.size() < kHeaderSize) throw Exception(path + " is no TGA file");
  TByteReader header(bytes);
  header.Seek(kSizeAt);
  const int width = header.U16();
  const int height = header.U16();
  const std::size_t rowBytes = 4 * static_cast<std::size_t>(width);
  // The exact size keeps the row copies below inside bytes: 5 x 4 pixels need 18 + 20 * 4 = 98.
  if (bytes.size() != kHeaderSize + rowBytes * height)
    throw Exception(path + " has " + std::to_string(bytes.size()) + " bytes for " +
                    std::to_string(width) + " x " + std::to_string(height) + " pixels");
  TRaster32 raster(width, height);
  for (int y = 0; y < height; ++y)
    std::copy_n(
        bytes.begin() + static_cast<std::ptrdiff_t>(kHeaderSize + rowBytes * (height - 1 - y)),
        rowBytes, raster.ScanLine(y));
  return raster;
}

}  // namespace sprite_test
