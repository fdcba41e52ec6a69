/*
 * Computes a thumbnail directly from a whole picture. The box of pixels with nonzero alpha is
 * widened by a margin, and FitThumbnail decides whether that crop is enlarged by a whole factor or
 * averaged down. For a document, the images are drawn on the common frame in turn until one yields
 * a thumbnail.
 */
#include "fuzz/plain_thumbnail.h"

#include <algorithm>
#include <cstring>

#include "platform/error.h"
#include "raster/box.h"
#include "sprite/was_draw.h"
#include "thumbnail/thumbnail.h"

namespace {

TBox DrawnPixels(const TRaster32& picture) {
  // The bounds start inside out, so the first drawn pixel sets all four; right still at -1 means
  // that none was found.
  int64_t left = picture.Width(), right = -1, top = picture.Height(), bottom = -1;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      if (picture.Pixel(x, y)[3] != 0) {
        left = std::min<int64_t>(left, x);
        right = std::max<int64_t>(right, x);
        top = std::min<int64_t>(top, y);
        // Rows are visited downwards, so the latest one is the lowest and needs no max.
        bottom = y;
      }
  if (right < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

// The pixel at (x, y) of the crop box on picture; transparent outside the picture.
const uint8_t* CropPixel(const TRaster32& picture, const TBox& crop, int64_t x, int64_t y) {
  static const uint8_t kNone[4] = {};
  const int64_t px = crop.X + x, py = crop.Y + y;
  if (px < 0 || py < 0 || px >= picture.Width() || py >= picture.Height()) return kNone;
  return picture.Pixel(static_cast<int>(px), static_cast<int>(py));
}

// How much of [a0, a1) lies in [b0, b1).
int64_t Overlap(int64_t a0, int64_t a1, int64_t b0, int64_t b1) {
  return std::max<int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
}

}  // namespace

std::optional<TRaster32> PlainThumbnailOf(const TRaster32& picture, int size) {
  const TBox drawn = DrawnPixels(picture);
  if (drawn.Empty()) return std::nullopt;
  const int64_t margin = ThumbnailMargin(std::max(drawn.Width, drawn.Height));
  // The margin can push the crop past the picture's edges, even to negative coordinates; CropPixel
  // answers those with transparency.
  const TBox crop{drawn.X - margin, drawn.Y - margin, drawn.Width + 2 * margin,
                  drawn.Height + 2 * margin};
  const TThumbnailFit fit = FitThumbnail(crop.Width, crop.Height, size);
  TRaster32 thumbnail(fit.Width, fit.Height);
  for (int ty = 0; ty < fit.Height; ++ty)
    for (int tx = 0; tx < fit.Width; ++tx) {
      uint8_t* out = thumbnail.Pixel(tx, ty);
      if (fit.Enlarge > 0) {
        // With Enlarge 3, thumbnail columns 0 to 2 all read crop column 0.
        std::memcpy(out, CropPixel(picture, crop, tx / fit.Enlarge, ty / fit.Enlarge), 4);
        continue;
      }
      // In units where a crop pixel is fit.Width (fit.Height) long and a thumbnail pixel
      // crop.Width (crop.Height).
      uint64_t sums[4] = {};
      // Whole-number units keep the coverage exact. For a crop 5 wide and a thumbnail 2 wide, a
      // crop pixel is 2 long and a thumbnail pixel 5: column 0 takes 2, 2 and 1 from crop pixels 0
      // to 2, and column 1 takes 1, 2 and 2 from pixels 2 to 4.
      for (int64_t sy = ty * crop.Height / fit.Height; sy * fit.Height < (ty + 1) * crop.Height;
           ++sy) {
        const int64_t wy = Overlap(sy * fit.Height, (sy + 1) * fit.Height, ty * crop.Height,
                                   (ty + 1) * crop.Height);
        for (int64_t sx = tx * crop.Width / fit.Width; sx * fit.Width < (tx + 1) * crop.Width;
             ++sx) {
          const int64_t wx =
              Overlap(sx * fit.Width, (sx + 1) * fit.Width, tx * crop.Width, (tx + 1) * crop.Width);
          const uint8_t* p = CropPixel(picture, crop, sx, sy);
          const auto weight = static_cast<uint64_t>(wx * wy);
          // Colour counts in proportion to its alpha, so transparent pixels do not darken the
          // average.
          for (int c = 0; c < 3; ++c) sums[c] += weight * p[c] * p[3];
          sums[3] += weight * p[3];
        }
      }
      const auto area = static_cast<uint64_t>(crop.Width * crop.Height);
      // Adding half the divisor rounds to nearest: one opaque and one transparent pixel of weight
      // 1 give (2 * 255 + 2) / 4 = 128.
      const uint64_t alpha = (2 * sums[3] + area) / (2 * area);
      // This also keeps a zero sums[3] from reaching the division below.
      if (alpha == 0) continue;  // left all 0
      // Dividing by the summed alpha, not the area, returns the colour to straight alpha.
      for (int c = 0; c < 3; ++c)
        out[c] = static_cast<uint8_t>((2 * sums[c] + sums[3]) / (2 * sums[3]));
      out[3] = static_cast<uint8_t>(alpha);
    }
  return thumbnail;
}

TRaster32 PlainThumbnail(const TWasFile& document, int size) {
  const TWasHeader& header = document.GetHeader();
  TRaster32 frame(header.Width, header.Height);
  for (std::size_t i = 0; i < document.GetImages().size(); ++i) {
    // One frame can serve all the images, because the loop goes on only while no pixel of it has
    // any alpha.
    DrawFrameRGBA(document, static_cast<int32_t>(i), header.KeyX, header.KeyY, frame);
    if (std::optional<TRaster32> thumbnail = PlainThumbnailOf(frame, size)) return *thumbnail;
  }
  throw Exception("no image of the file has a drawn pixel");
}
