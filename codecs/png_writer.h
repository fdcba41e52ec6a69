#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "codecs/png_colours.h"

// Receives a file's bytes in order.
using TByteSink = std::function<void(std::span<const uint8_t>)>;

// An image handed over row by row, so that it need never be held whole: Row(y) is called for
// y = 0 (the top row) to Height - 1 in order, and its pixels stay valid until the next call.
// Pixels are blue, green, red and, with four channels, alpha (not premultiplied).
struct TPngRows {
  int Width = 0;
  int Height = 0;
  int Channels = 4;
  std::function<const uint8_t*(int y)> Row;
};

// Writes the image as PNG in the colour type colours chooses, colours holding (at least) every
// colour of its pixels.
void WritePng(const TPngRows& image, const TPngColours& colours, const TByteSink& sink);

// Writes the image as 8-bit RGBA PNG (RGB with three channels), whatever its colours.
void WriteTrueColourPng(const TPngRows& image, const TByteSink& sink);
