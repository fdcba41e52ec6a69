/*
 * Puts single images of a sprite document on its common frame, either as RGBA with their own
 * transparency or blended onto a background. PrepareFrame comes first: it checks and sets the
 * frame's size, which RenderFrameOver then takes over for its scratch picture.
 */
#include "exchange/frames.h"

#include "platform/error.h"
#include "sprite/was_draw.h"

void CheckOutputSize(int64_t width, int64_t height, const std::string& what) {
  if (width <= 0 || height <= 0)
    throw Exception(what + " has no pixels (" + std::to_string(width) + " x " +
                    std::to_string(height) + ")");
  // Dividing avoids a product that could overflow; height is above 0 by now.
  if (width > kMaxImagePixels / height)
    throw Exception(what + " is too large (" + std::to_string(width) + " x " +
                    std::to_string(height) + " pixels)");
}

void PrepareFrame(const TWasFile& document, int scale, TRaster32& frame) {
  const TWasHeader& header = document.GetHeader();
  CheckOutputSize(int64_t{header.Width} * scale, int64_t{header.Height} * scale,
                  "the common frame");
  frame.SetSize(header.Width, header.Height);
}

void RenderFrame(const TWasFile& document, int number, TRaster32& frame) {
  const TWasHeader& header = document.GetHeader();
  DrawFrameRGBA(document, number, header.KeyX, header.KeyY, frame);
}

void RenderFrameOver(const TWasFile& document, int number, TColor background, TRaster24& scratch,
                     TWasDrawCache& cache, TRaster32& frame) {
  const TWasHeader& header = document.GetHeader();
  scratch.SetSize(frame.Width(), frame.Height());
  // The drawing blends with what scratch holds, so the background must be there first.
  TCanvas(scratch).FillRect({0, 0, scratch.Width(), scratch.Height()}, background);
  document.DrawImage(scratch, header.KeyX, header.KeyY, number, cache);
  for (int y = 0; y < frame.Height(); ++y) {
    const uint8_t* from = scratch.ScanLine(y);
    uint8_t* to = frame.ScanLine(y);
    // scratch has 3 bytes per pixel and frame 4, hence the two strides.
    for (int x = 0; x < frame.Width(); ++x, from += 3, to += 4) {
      std::memcpy(to, from, 3);
      to[3] = 255;
    }
  }
}
