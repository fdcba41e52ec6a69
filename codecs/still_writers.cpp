/*
 * Encodes whole rasters in memory: PNG by feeding scan lines to the row writers and collecting
 * their output, PPM by writing header and pixels directly.
 */
#include <cstring>

#include "codecs/image_writers.h"
#include "codecs/png_writer.h"

template <int N>
void EncodePng(const TRaster<N>& image, std::vector<uint8_t>& out, bool trueColour) {
  out.clear();
  const TPngRows rows{image.Width(), image.Height(), N, [&](int y) { return image.ScanLine(y); }};
  const TByteSink sink = [&](std::span<const uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
  };
  if (trueColour) {
    WriteTrueColourPng(rows, sink);
    return;
  }
  // Every colour must be gathered before the first row is written, so this path reads the image
  // twice.
  TPngColours colours;
  colours.Add(image);
  WritePng(rows, colours, sink);
}

// The template is defined in this source file, so callers elsewhere link against these two
// instantiations.
template void EncodePng(const TRaster24&, std::vector<uint8_t>&, bool);
template void EncodePng(const TRaster32&, std::vector<uint8_t>&, bool);

std::vector<uint8_t> EncodePpm(const TRaster24& image) {
  const std::string head =
      "P6\n" + std::to_string(image.Width()) + " " + std::to_string(image.Height()) + "\n255\n";
  std::vector<uint8_t> out(head.begin(), head.end());
  out.reserve(head.size() + 3 * static_cast<std::size_t>(image.Width()) * image.Height());
  for (int y = 0; y < image.Height(); ++y) {
    const uint8_t* pixel = image.ScanLine(y);
    // PPM stores red first, the raster blue first.
    for (int x = 0; x < image.Width(); ++x, pixel += 3)
      out.insert(out.end(), {pixel[2], pixel[1], pixel[0]});
  }
  return out;
}
