#pragma once

// Running the tool in the test's own process, beside the fixtures of the layers below.

#include <string>
#include <vector>

#include "codecs/testing/png_test_support.h"
#include "exchange/testing/exchange_test_support.h"
#include "raster/raster.h"
#include "sprite/testing/tga_reader.h"

namespace wastool_test {

// The wastool tests reach the fixtures of the codecs and the exchange, and the TGA reader,
// through this namespace.
using namespace codecs_test;
using namespace exchange_test;
using sprite_test::ReadTga;

struct TRunResult {
  int Status = -1;
  std::string Out;
  std::string Err;
};
// Runs the tool in this process, one worker a file unless jobs is given.
TRunResult RunTool(std::vector<std::string> args);

// Writes picture as the PNG file at path, as the tool's PNG export writes it.
void WritePng(const std::string& path, const TRaster32& picture);

}  // namespace wastool_test
