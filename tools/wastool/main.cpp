#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "platform/temporary_files.h"
#include "tools/wastool/tool.h"

int main(int argc, char** argv) {
  RemoveTemporariesOnSignals();
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + 1, argv + argc);
  TToolContext context{std::cout, std::cerr, isatty(STDERR_FILENO) == 1};
  return RunWastool(args, context);
}
