/*
 * Runs the tool against string streams, so that a test gets the exit status and both outputs
 * without starting a program, and writes test pictures as PNG files. Arguments go in as plain
 * strings, not wildcard patterns.
 */
#include "tools/wastool/testing/wastool_test_support.h"

#include <cstdint>
#include <sstream>

#include "codecs/image_writers.h"
#include "platform/files.h"
#include "tools/wastool/tool.h"

namespace wastool_test {

TRunResult RunTool(std::vector<std::string> args) {
  std::ostringstream out, err;
  TToolContext context{out, err, TTerminal::None, 0};
  TRunResult result;
  result.Status = RunWastool(args, context);
  result.Out = out.str();
  result.Err = err.str();
  return result;
}

void WritePng(const std::string& path, const TRaster32& picture) {
  std::vector<uint8_t> png;
  EncodePng(picture, png);
  WriteWholeFile(path, png);
}

}  // namespace wastool_test
