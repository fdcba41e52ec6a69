#include "codecs/testing/png_test_support.h"

#include <png.h>

#include <fstream>

namespace codecs_test {

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TRaster32 ReadPng(std::span<const uint8_t> bytes) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  TRaster32 raster;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    ADD_FAILURE() << "cannot read the PNG: " << png.message;
    return raster;
  }
  png.format = PNG_FORMAT_BGRA;
  raster.SetSize(static_cast<int>(png.width), static_cast<int>(png.height));
  if (!png_image_finish_read(&png, nullptr, raster.ScanLine(0),
                             static_cast<png_int_32>(raster.Stride()), nullptr))
    ADD_FAILURE() << "cannot decode the PNG: " << png.message;
  return raster;
}

TRaster32 ReadPng(const std::string& path) {
  SCOPED_TRACE(path);
  return ReadPng(ReadBytes(path));
}

}  // namespace codecs_test
