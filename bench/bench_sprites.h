#pragma once

#include <string>

#include "sprite/was_encoder.h"

// Sprites like a game's characters, for benchmarks and size measurements: a figure of head,
// body, arms and legs that walks in 8 directions, shaded from four colour ramps of its file's
// palette, with anti-aliased (partly transparent) edges and a soft shadow.
struct TFigureShape {
  int Size = 96;   // the side of the square each image is drawn in
  int Frames = 8;  // frames of the walk, per direction
  int Seed = 0;    // picks the ramps' hues and the figure's build
};
TWasSource FigureSprite(const TFigureShape& shape);

// Writes the encoded source to path.
void WriteSprite(const std::string& path, const TWasSource& source);
