// Reads arbitrary bytes as an unpack manifest; a manifest that reads holds what pack relies on
// and writes back as text that reads as the same manifest.

#include <string_view>

#include "codecs/pixel_limit.h"
#include "exchange/manifest.h"
#include "fuzz/fuzz_targets.h"
#include "platform/error.h"

void FuzzManifestRead(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TManifest manifest;
  try {
    manifest = ReadManifest(text, "fuzz.json");
  } catch (const Exception&) {
    // Only text that reads makes promises worth checking, so a refusal ends the run quietly; an
    // exception of another type would escape and fail the run.
    return;
  }
  const TWasHeader& h = manifest.Header;
  FUZZ_CHECK(h.Magic == kWasMagic && h.HeaderSize >= 12 && h.SpriteCount > 0 && h.FrameCount > 0);
  // The check above has already put HeaderSize at 12 or more, so this unsigned subtraction cannot
  // wrap.
  FUZZ_CHECK(manifest.ExtraHeader.size() == std::size_t{h.HeaderSize} - 12u);
  FUZZ_CHECK(manifest.Images.size() == std::size_t{h.SpriteCount} * h.FrameCount);
  // The product is taken in 64 bits so that two large sides cannot overflow before the limit is
  // compared.
  FUZZ_CHECK(manifest.CanvasWidth > 0 && manifest.CanvasHeight > 0 &&
             int64_t{manifest.CanvasWidth} * manifest.CanvasHeight <= kMaxImagePixels);
  FUZZ_CHECK(manifest.FrameX >= 0 && manifest.FrameX + h.Width <= manifest.CanvasWidth);
  FUZZ_CHECK(manifest.FrameY >= 0 && manifest.FrameY + h.Height <= manifest.CanvasHeight);
  for (const TManifestImage& image : manifest.Images) {
    FUZZ_CHECK(!image.File.empty() && image.File.find('/') == std::string::npos);
    // A missing or empty image has no pixels to place, so its position is not held to the canvas.
    if (image.Missing || image.Width <= 0 || image.Height == 0) continue;
    FUZZ_CHECK(image.X >= 0 && image.X + image.Width <= manifest.CanvasWidth);
    FUZZ_CHECK(image.Y >= 0 && image.Y + image.Height <= manifest.CanvasHeight);
  }
  FUZZ_CHECK(ReadManifest(ManifestText(manifest), "again.json") == manifest);
}
