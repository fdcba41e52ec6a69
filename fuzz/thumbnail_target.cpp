// Makes thumbnails of arbitrary bytes as a sprite file. Each image decoded alone must be the
// loader's; a thumbnail must fit its size and, for a file that loads on a frame small enough to
// draw whole, be the plain thumbnail of the TGA export's frames.

#include <algorithm>
#include <optional>
#include <span>

#include "fuzz/fuzz_targets.h"
#include "fuzz/plain_thumbnail.h"
#include "platform/error.h"
#include "raster/testing/raster_difference.h"
#include "sprite/was.h"
#include "sprite/was_reader.h"
#include "thumbnail/thumbnail.h"

namespace {

// Frames of more pixels than this are not drawn whole by the plain thumbnail, which only slows
// the run.
constexpr int64_t kMaxPlainFramePixels = int64_t{1} << 20;
// Files with more images than this are not decoded image by image a second time, nor drawn.
constexpr std::size_t kMaxImagesAlone = 512;

bool SameImage(const TWasImage& a, const TWasImage& b) {
  return a.KeyX == b.KeyX && a.KeyY == b.KeyY && a.Width == b.Width && a.Height == b.Height &&
         a.Cells == b.Cells;
}

std::optional<TRaster32> ThumbnailOrNothing(std::span<const uint8_t> input, int size) {
  try {
    return SpriteThumbnail(input, size);
  } catch (const Exception&) {
    return std::nullopt;
  }
}

}  // namespace

void FuzzThumbnail(const uint8_t* data, std::size_t size) {
  const std::span<const uint8_t> input(data, size);
  // The sizes asked for: a small one that the input's length picks, and the usual one.
  const int sizes[] = {1 + static_cast<int>(size % 97), kDefaultThumbnailSize};
  std::optional<TRaster32> thumbnails[2];
  for (int k = 0; k < 2; ++k) {
    thumbnails[k] = ThumbnailOrNothing(input, sizes[k]);
    if (!thumbnails[k]) continue;
    const int longer = std::max(thumbnails[k]->Width(), thumbnails[k]->Height());
    FUZZ_CHECK(thumbnails[k]->Width() >= 1 && thumbnails[k]->Height() >= 1);
    FUZZ_CHECK(longer <= sizes[k] && 2 * longer > sizes[k]);
  }
  // Whether a thumbnail is made does not depend on its size.
  FUZZ_CHECK(thumbnails[0].has_value() == thumbnails[1].has_value());

  TWasFile was;
  try {
    was.LoadFromMemory(input, "fuzz.was");
  } catch (const Exception&) {
    return;
  }
  const auto& images = was.GetImages();
  if (images.size() <= kMaxImagesAlone)
    for (std::size_t i = 0; i < images.size(); ++i) {
      TWasImage alone;
      TWasImageReader(input).Decode(i, alone);
      FUZZ_CHECK(SameImage(alone, images[i]));
    }
  else
    return;
  const TWasHeader& header = was.GetHeader();
  if (int64_t{header.Width} * header.Height > kMaxPlainFramePixels) return;
  for (int k = 0; k < 2; ++k) {
    std::optional<TRaster32> plain;
    try {
      plain = PlainThumbnail(was, sizes[k]);
    } catch (const Exception&) {
      // No image has a drawn pixel.
    }
    FUZZ_CHECK(plain.has_value() == thumbnails[k].has_value());
    if (plain) FUZZ_CHECK(RasterDifference(*plain, *thumbnails[k]).empty());
  }
}
