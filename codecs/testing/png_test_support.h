#pragma once

// Reading back what the image codecs wrote, for the tests of the codecs and those above them.

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/raster.h"

namespace codecs_test {

// The bytes of the file at path; none when it cannot be read.
std::vector<uint8_t> ReadBytes(const std::string& path);

// Reads a PNG file or its bytes as blue, green, red, alpha (fails the test if it cannot).
TRaster32 ReadPng(const std::string& path);
TRaster32 ReadPng(std::span<const uint8_t> bytes);

}  // namespace codecs_test
