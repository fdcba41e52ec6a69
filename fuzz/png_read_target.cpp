// Reads arbitrary bytes as a PNG file, as pack reads its images, colour chunks too; an image that
// reads is within the size limit and, written again as RGBA, reads back as sRGB with every pixel
// the same.

#include <cstring>

#include "codecs/image_writers.h"
#include "codecs/pixel_limit.h"
#include "codecs/png_reader.h"
#include "fuzz/fuzz_targets.h"
#include "platform/error.h"

namespace {

// Larger images are only checked for their size: writing them again would take the time of many
// smaller inputs.
constexpr int64_t kMaxRewrittenPixels = int64_t{1} << 20;

}  // namespace

void FuzzPngRead(const uint8_t* data, std::size_t size) {
  TRaster32 image;
  try {
    std::string notSrgb;
    image = DecodePng({data, size}, "fuzz.png", std::nullopt, &notSrgb);
  } catch (const Exception&) {
    return;
  }
  const int64_t pixels = int64_t{image.Width()} * image.Height();
  FUZZ_CHECK(pixels > 0 && pixels <= kMaxImagePixels);
  if (pixels > kMaxRewrittenPixels) return;
  std::vector<uint8_t> png;
  EncodePng(image, png);
  // Written without colour chunks: sRGB.
  std::string notSrgb;
  const TRaster32 again =
      DecodePng(png, "again.png", TImageSize{image.Width(), image.Height()}, &notSrgb);
  FUZZ_CHECK(notSrgb.empty());
  for (int y = 0; y < image.Height(); ++y)
    FUZZ_CHECK(std::memcmp(image.ScanLine(y), again.ScanLine(y), 4 * std::size_t(image.Width())) ==
               0);
}
