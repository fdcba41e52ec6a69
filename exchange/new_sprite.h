#pragma once

#include <vector>

#include "raster/box.h"
#include "raster/canvas.h"
#include "raster/raster.h"
#include "sprite/was_encoder.h"

// One frame of a new sprite cut to its drawn pixels (coverage above 0): where the cut lies on the
// frame, and each of its pixels' colour (8 bits a channel) and coverage (0 where nothing is
// drawn).
struct TFrameCut {
  TBox Box;  // width 0 when nothing is drawn
  std::vector<TColor> Colours;
  std::vector<uint8_t> Coverage;
};

TFrameCut CutFrame(const TRaster32& frame);

// A new sprite of header's counts and frame from cuts, sprite by sprite. Its one palette holds
// the colour words of every drawn pixel exactly when they are at most 256, sorted; otherwise
// libimagequant makes it from their histogram. Pixels take their entries by MatchToPalette, with
// error diffusion if dither. Each image is its cut, keyed so that it lands where it lay on its
// frame when the frame's key point is the header's; a frame with nothing drawn is a missing
// image.
TWasSource SpriteFromFrames(const std::vector<TFrameCut>& cuts, const TWasHeader& header,
                            bool dither);
