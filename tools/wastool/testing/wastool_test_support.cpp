#include "tools/wastool/testing/wastool_test_support.h"

#include <sstream>

#include "platform/byte_reader.h"
#include "sprite/was_encoder.h"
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

std::string WriteSpriteWithBadRow(const std::string& path) {
  TWasSource source = SampleSource();
  source.Images[4] = TWasImage{0, 0, 2, 1, {{32, 1}, {32, 1}}};
  std::vector<uint8_t> bytes = EncodeWas(source);
  const auto u32 = [&](std::size_t at) {
    TByteReader in(bytes);
    in.Seek(at);
    return in.U32();
  };
  const std::size_t recordAt = 16 + u32(16 + 512 + 4 * 4);  // offsets count from the palette
  // The repeat run of 2 made one of 3.
  if (bytes.at(recordAt + u32(recordAt + 16)) != 0x82) throw std::logic_error("no run of 2");
  bytes[recordAt + u32(recordAt + 16)] = 0x83;
  WriteText(path, std::string(bytes.begin(), bytes.end()));
  return path;
}

}  // namespace wastool_test
