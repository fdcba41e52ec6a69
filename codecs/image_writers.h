#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "raster/raster.h"

// PNG of a raster, replacing the contents of out (its capacity is reused), with alpha as it is
// (not premultiplied): in the smallest colour type that holds its pixels exactly, or as 8-bit
// RGBA (RGB for a 24-bit raster) when trueColour is set.
template <int N>
void EncodePng(const TRaster<N>& image, std::vector<uint8_t>& out, bool trueColour = false);

// Binary PPM (P6) of a 24-bit raster.
std::vector<uint8_t> EncodePpm(const TRaster24& image);

// An endlessly looping animation, built frame by frame; every frame has the size given at
// creation and lasts the same time. The work on each frame alone (Prepare) may run on several
// threads at once; the prepared frames are then added in order.
class TAnimEncoder {
 public:
  class TPreparedFrame {
   public:
    virtual ~TPreparedFrame() = default;
  };

  virtual ~TAnimEncoder() = default;
  virtual std::unique_ptr<TPreparedFrame> Prepare(const TRaster32& frame) const = 0;
  // Takes a frame prepared by this encoder.
  virtual void Add(std::unique_ptr<TPreparedFrame> frame) = 0;
  // The file's bytes; call once, after the last frame.
  virtual std::vector<uint8_t> Finish() = 0;
};

// Lossless animated WebP with full alpha.
std::unique_ptr<TAnimEncoder> MakeWebPEncoder(int width, int height, int frameMilliseconds);

// Animated GIF: pixels of alpha 0 are transparent, all others opaque. A frame of at most 255
// colours keeps them exactly; one of more is reduced to a 6 x 7 x 6 colour cube. Each frame
// holds only what changed from the one before, so the frames are written at Finish.
std::unique_ptr<TAnimEncoder> MakeGifEncoder(int width, int height, int frameMilliseconds);
