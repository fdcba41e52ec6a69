#pragma once

#include <gtest/gtest.h>

#include "raster/raster.h"
#include "raster/testing/raster_difference.h"

// Rasters of one size with the same bytes; otherwise names the first differing pixel.
template <int N>
testing::AssertionResult SamePixels(const TRaster<N>& expected, const TRaster<N>& actual) {
  const std::string difference = RasterDifference(expected, actual);
  if (difference.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << difference;
}
