#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "raster/box.h"

// The frames of a GIF as the smallest changes that keep every shown picture exact. A picture is
// one value a pixel: 0 for transparent, otherwise an opaque colour (any other value).

// One frame as written: its rectangle, whether the rectangle is cleared to transparent after
// it shows ("restore to background"), and, for each pixel of the rectangle row by row, the
// index into the frame's own colours (0 for transparent) and whether the pixel already shows
// so before the frame, which lets it be left as it was (index 0) instead.
struct TGifPlannedFrame {
  TBox Rect;
  bool RestoreBackground = false;
  std::vector<uint8_t> Indices;
  std::vector<bool> Unchanged;
};

// A frame's LZW code stream and its code size.
struct TGifFrameCode {
  int CodeSize = 0;
  std::vector<uint8_t> Bytes;
};

// The smallest code of a frame: of every pixel its own index, of every unchanged pixel left as
// it was, or of unchanged pixels left as they were where that makes longer strings.
TGifFrameCode CodeGifFrame(const TGifPlannedFrame& frame);

// Plans frames in order. Each frame's rectangle covers the pixels that differ from what shows
// before it (a 1 x 1 rectangle for an unchanged frame); a frame after which a pixel turns
// transparent is restored to background over a rectangle that covers those pixels too, since
// a drawn pixel cannot turn transparent.
class TGifFramePlanner {
 public:
  TGifFramePlanner(int width, int height);

  // Takes the next frame: shown (width x height values) and each pixel's colour index (0 for
  // transparent pixels). Returns the previous frame, now that its disposal is known.
  std::optional<TGifPlannedFrame> Add(std::vector<uint32_t> shown, std::vector<uint8_t> indices);
  // The last frame, after the last Add.
  std::optional<TGifPlannedFrame> Finish();

 private:
  struct TPending {
    std::vector<uint32_t> Shown;
    std::vector<uint8_t> Indices;
    TBox Rect;
  };
  TGifPlannedFrame Plan(const TPending& frame, bool restore) const;

  int width_;
  int height_;
  std::vector<uint32_t> canvas_;  // what shows before the pending frame is drawn
  std::optional<TPending> pending_;
};
