#pragma once

// Reading back what the image codecs wrote, and writing PNG files as image editors do, for the
// tests of the codecs and those above them.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "raster/raster.h"

namespace codecs_test {

// The bytes of the file at path; none when it cannot be read.
std::vector<uint8_t> ReadBytes(const std::string& path);
// The whole file at path as text; fails the test and gives none when it cannot be read.
std::string ReadText(const std::string& path);

// Reads a PNG file or its bytes as blue, green, red, alpha (fails the test if it cannot).
TRaster32 ReadPng(const std::string& path);
TRaster32 ReadPng(std::span<const uint8_t> bytes);

// How an image editor may write a frame: GIMP and ImageMagick write 16-bit samples (each 8-bit
// value v as v * 257) and add gAMA, cHRM, sRGB or iCCP chunks.
struct TPngVariant {
  const char* Name;
  int BitDepth = 8;
  std::optional<double> Gamma = std::nullopt;
  bool Srgb = false;
  bool Chromaticities = false;
  // The description of the iCCP profile; none for no iCCP chunk.
  const char* Profile = nullptr;
};

// Every way of writing a frame that the editors use, plain 8-bit first; those whose colour chunks
// say that the samples are not sRGB are named "gamma 1.0", "gamma 0.5" and "linear iCCP" (GIMP's
// linear precision: 16-bit samples, with a linear profile).
std::span<const TPngVariant> EditorVariants();

// An RGBA PNG file of samples (red, green, blue, alpha, row by row) of the variant's bit depth,
// with its chunks, written by libpng.
std::vector<uint8_t> WriteRgbaPng(int width, int height, const std::vector<uint16_t>& samples,
                                  const TPngVariant& variant);
// An RGB colour profile of version 4 as GIMP writes it, with description as its 'desc' tag of
// type 'mluc' (unicode) or of version 2 with one of type 'desc'; none when description is null.
std::vector<uint8_t> IccProfile(const char* description, bool unicode = true);
// The image as the variant writes it.
std::vector<uint8_t> WriteAsEditor(const TRaster32& image, const TPngVariant& variant);

}  // namespace codecs_test
