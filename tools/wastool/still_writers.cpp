/*
 * Encodes rasters as PNG or PPM in memory and, as a separate step, puts finished bytes into a
 * file. An encoding error is therefore thrown before WriteBytes is given anything.
 */
#include <png.h>

#include <cstring>

#include "platform/error.h"
#include "platform/output_file.h"
#include "tools/wastool/image_writers.h"

namespace {

template <int N>
void EncodePngAs(const TRaster<N>& image, uint32_t format, std::vector<uint8_t>& out) {
  // libpng's simplified API expects the structure zeroed, with the version set, before it is used.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.Width());
  png.height = static_cast<png_uint_32>(image.Height());
  png.format = format;
  // Worst case first, so that one pass writes the whole file.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
  out.resize(size);
  const auto stride = static_cast<png_int_32>(image.Stride());
  // size goes in as the room available and comes back as the bytes written, which the last resize
  // trims to.
  if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.ScanLine(0), stride, nullptr)) {
    // Copied out before the image is freed, since the text lives inside the structure.
    const std::string message = png.message;
    png_image_free(&png);
    throw Exception("PNG encoding failed: " + message);
  }
  out.resize(size);
}

}  // namespace

void EncodePng(const TRaster32& image, std::vector<uint8_t>& out) {
  EncodePngAs(image, PNG_FORMAT_BGRA, out);
}

void EncodePng(const TRaster24& image, std::vector<uint8_t>& out) {
  EncodePngAs(image, PNG_FORMAT_BGR, out);
}

std::vector<uint8_t> EncodePpm(const TRaster24& image) {
  const std::string head =
      "P6\n" + std::to_string(image.Width()) + " " + std::to_string(image.Height()) + "\n255\n";
  std::vector<uint8_t> out(head.begin(), head.end());
  // The cast comes first so that the whole product is computed as size_t and not as int.
  out.reserve(head.size() + 3 * static_cast<std::size_t>(image.Width()) * image.Height());
  for (int y = 0; y < image.Height(); ++y) {
    const uint8_t* pixel = image.ScanLine(y);
    for (int x = 0; x < image.Width(); ++x, pixel += 3)
      out.insert(out.end(), {pixel[2], pixel[1], pixel[0]});
  }
  return out;
}

void WriteBytes(const std::string& path, std::span<const uint8_t> bytes) {
  TOutputFile file(path);
  file.Write(bytes);
  // Reached only when Write did not throw, so a failed write is never committed.
  file.Commit();
}
