/*
 * Describes a loaded sprite file as a manifest, in two passes over its images. The first grows the
 * common frame's box until it holds every image that has pixels. The second names each image and
 * places it on the resulting canvas, so it can only run once the canvas's size and frame offset
 * are set.
 */
#include "exchange/unpack.h"

#include <algorithm>
#include <map>

#include "exchange/entry_uses.h"
#include "exchange/frames.h"
#include "platform/error.h"
#include "sprite/image_names.h"

TManifest ManifestOf(const TWasFile& document, const std::string& base) {
  const TWasHeader& header = document.GetHeader();
  const std::vector<TWasImage>& images = document.GetImages();
  const std::vector<bool> missing = MissingSlots(document);
  // The canvas's edges relative to the common frame's top-left.
  int64_t left = 0, top = 0, right = header.Width, bottom = header.Height;
  for (std::size_t i = 0; i < images.size(); ++i) {
    const TWasImage& image = images[i];
    // Missing and zero-sized images have no pixels, so their key points must not stretch the
    // canvas.
    if (missing[i] || image.Width <= 0 || image.Height <= 0) continue;
    // Widened before subtracting, as the difference of two 32-bit key points may not fit in 32
    // bits. With a frame key of 50 and an image key of 70, x is -20, which moves left to -20 and
    // makes FrameX 20.
    const int64_t x = int64_t{header.KeyX} - image.KeyX, y = int64_t{header.KeyY} - image.KeyY;
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x + image.Width);
    bottom = std::max(bottom, y + image.Height);
  }
  // An empty frame with nothing to hold still gets one pixel: PNG files are never empty.
  right = std::max(right, left + 1);
  bottom = std::max(bottom, top + 1);
  // Has to come before the casts to int32_t below, which rely on a size that was accepted.
  CheckOutputSize(right - left, bottom - top, "the canvas of every image");

  TManifest manifest;
  manifest.Header = header;
  manifest.ExtraHeader = document.GetExtraHeader();
  document.GetPalette(manifest.Palette);
  manifest.CanvasWidth = static_cast<int32_t>(right - left);
  manifest.CanvasHeight = static_cast<int32_t>(bottom - top);
  manifest.FrameX = static_cast<int32_t>(-left);
  manifest.FrameY = static_cast<int32_t>(-top);
  manifest.EntryUses = SpriteEntryCounts(document);
  std::map<std::string, std::size_t> names;
  for (std::size_t i = 0; i < images.size(); ++i) {
    const TWasImage& image = images[i];
    // Images lie sprite by sprite: with 8 frames each, image 17 is frame 1 of sprite 2.
    const int sprite = static_cast<int>(i / header.FrameCount);
    const int frame = static_cast<int>(i % header.FrameCount);
    TManifestImage entry{PngImageName(base, sprite, frame)};
    // A failed emplace leaves the first holder of the name in place, so the error can give both
    // numbers.
    if (const auto [it, added] = names.emplace(entry.File, i); !added)
      throw Exception("images " + std::to_string(it->second) + " and " + std::to_string(i) +
                      " would both be named " + entry.File);
    entry.Missing = missing[i];
    // A missing image keeps only its name and the flag; its geometry and entries stay at their
    // defaults.
    if (!entry.Missing) {
      entry.KeyX = image.KeyX;
      entry.KeyY = image.KeyY;
      entry.X = int64_t{manifest.CanvasKeyX()} - image.KeyX;
      entry.Y = int64_t{manifest.CanvasKeyY()} - image.KeyY;
      entry.Width = image.Width;
      entry.Height = image.Height;
      entry.Entries = DrawingEntries(image, manifest.Palette);
    }
    manifest.Images.push_back(entry);
  }
  return manifest;
}
