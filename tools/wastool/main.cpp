#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "platform/temporary_files.h"
#include "tools/wastool/standard_output.h"
#include "tools/wastool/tool.h"

int main(int argc, char** argv) {
  TStandardOutput output(ReopenClosedStandardStreams());
  RemoveTemporariesOnSignals();
  std::ios::sync_with_stdio(false);
  std::ostream out(&output);
  const std::vector<std::string> args(argv + 1, argv + argc);
  TToolContext context{out, std::cerr, isatty(STDERR_FILENO) == 1};
  return FinishRun(output, std::cerr, RunWastool(args, context));
}
