#include "tools/wastool/testing/wastool_test_support.h"

#include <sstream>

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

}  // namespace wastool_test
