#pragma once

// Comparison of two rasters for the tests and fuzz targets of every layer.

#include <cstring>
#include <sstream>
#include <string>

#include "raster/raster.h"

// Empty when expected and actual have one size and the same bytes, row padding included;
// otherwise names the size or the first differing pixel with both values (the padding of a row
// when only that differs).
template <int N>
std::string RasterDifference(const TRaster<N>& expected, const TRaster<N>& actual) {
  std::ostringstream out;
  if (expected.Width() != actual.Width() || expected.Height() != actual.Height()) {
    out << "size: expected " << expected.Width() << "x" << expected.Height() << ", got "
        << actual.Width() << "x" << actual.Height();
    return out.str();
  }
  if (expected.Stride() == 0) return "";  // rows without bytes
  for (int y = 0; y < expected.Height(); ++y) {
    if (std::memcmp(expected.ScanLine(y), actual.ScanLine(y), expected.Stride()) == 0) continue;
    for (int x = 0; x < expected.Width(); ++x) {
      if (std::memcmp(expected.Pixel(x, y), actual.Pixel(x, y), N) == 0) continue;
      out << "pixel (" << x << ", " << y << "): expected ";
      for (int k = 0; k < N; ++k) out << (k ? "," : "") << int(expected.Pixel(x, y)[k]);
      out << ", got ";
      for (int k = 0; k < N; ++k) out << (k ? "," : "") << int(actual.Pixel(x, y)[k]);
      return out.str();
    }
    out << "padding of row " << y;
    return out.str();
  }
  return "";
}
