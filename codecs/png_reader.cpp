#include "codecs/png_reader.h"

#include <png.h>

#include "codecs/pixel_limit.h"
#include "platform/error.h"
#include "platform/files.h"

namespace {

// Frees libpng's state on every path out.
class TPngImage {
 public:
  TPngImage() { image_.version = PNG_IMAGE_VERSION; }
  ~TPngImage() { png_image_free(&image_); }
  TPngImage(const TPngImage&) = delete;
  TPngImage& operator=(const TPngImage&) = delete;
  png_image* operator->() { return &image_; }
  png_image* get() { return &image_; }

 private:
  png_image image_{};
};

std::string SizeText(int64_t width, int64_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

}  // namespace

TRaster32 DecodePng(std::span<const uint8_t> bytes, const std::string& name,
                    std::optional<TImageSize> size) {
  TPngImage png;
  if (!png_image_begin_read_from_memory(png.get(), bytes.data(), bytes.size()))
    throw Exception(name + ": not a PNG file we can read (" + png->message + ")");
  const int64_t width = png->width, height = png->height;
  if (size && (width != size->Width || height != size->Height))
    throw Exception(name + ": the image is " + SizeText(width, height) + " pixels, not " +
                    SizeText(size->Width, size->Height));
  if (width == 0 || height == 0 || width > kMaxImagePixels / height)
    throw Exception(name + ": an image of " + SizeText(width, height) +
                    " pixels is more than this tool reads");
  png->format = PNG_FORMAT_BGRA;
  TRaster32 raster(static_cast<int>(width), static_cast<int>(height));
  if (!png_image_finish_read(png.get(), nullptr, raster.ScanLine(0),
                             static_cast<png_int_32>(raster.Stride()), nullptr))
    throw Exception(name + ": the PNG data is damaged (" + png->message + ")");
  return raster;
}

TRaster32 ReadPngFile(const std::string& path, std::optional<TImageSize> size) {
  return DecodePng(ReadWholeFile(path), path, size);
}
