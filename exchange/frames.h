#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "codecs/pixel_limit.h"
#include "raster/canvas.h"
#include "raster/raster.h"
#include "sprite/was.h"

// The largest enlargement; more would only make blocks, never detail.
inline constexpr int kMaxScale = 16;

// Raises an error, naming what, for an output of width x height that is empty or too large.
void CheckOutputSize(int64_t width, int64_t height, const std::string& what);

// Sizes frame to the document's common frame, after checking that size times scale.
void PrepareFrame(const TWasFile& document, int scale, TRaster32& frame);

// Image number on the common frame exactly as the TGA export draws it: DrawFrameRGBA with the
// header's key point. frame has the common frame's size.
void RenderFrame(const TWasFile& document, int number, TRaster32& frame);

// Image number alpha-blended onto the common frame filled with background, the way the stage
// draws it; every pixel of frame gets alpha 255. scratch and cache are working space, the
// cache one of the caller's own, so that threads may render from one document at once.
void RenderFrameOver(const TWasFile& document, int number, TColor background, TRaster24& scratch,
                     TWasDrawCache& cache, TRaster32& frame);

// Writes the width N-byte pixels of from into to, each repeated scale times.
template <int N>
void ScaleRow(const uint8_t* from, int width, int scale, uint8_t* to) {
  for (int x = 0; x < width; ++x, from += N)
    for (int k = 0; k < scale; ++k, to += N) std::memcpy(to, from, N);
}

// Enlarges source scale times in both directions by repeating pixels into target.
template <int N>
void ScaleNearest(const TRaster<N>& source, int scale, TRaster<N>& target) {
  target.SetSize(source.Width() * scale, source.Height() * scale);
  const std::size_t rowBytes = static_cast<std::size_t>(target.Width()) * N;
  for (int y = 0; y < source.Height(); ++y) {
    uint8_t* first = target.ScanLine(y * scale);
    ScaleRow<N>(source.ScanLine(y), source.Width(), scale, first);
    for (int k = 1; k < scale; ++k) std::memcpy(target.ScanLine(y * scale + k), first, rowBytes);
  }
}

// source itself when scale is 1, otherwise source enlarged into scaled.
template <int N>
const TRaster<N>& Scaled(const TRaster<N>& source, int scale, TRaster<N>& scaled) {
  if (scale == 1) return source;
  ScaleNearest(source, scale, scaled);
  return scaled;
}
