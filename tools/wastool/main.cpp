#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/standard_streams.h"
#include "platform/temporary_files.h"
#include "tools/wastool/tool.h"

namespace {

// Ends a run whose command gave status: a failure of standard output is reported on err, and
// makes a successful run fail.
int FinishRun(TStandardOutput& out, std::ostream& err, int status) {
  const std::string failure = out.Close();
  if (failure.empty()) return status;
  err << "wastool: cannot write to standard output: " << failure << '\n';
  return std::max(status, kExitFailure);
}

}  // namespace

int main(int argc, char** argv) {
  TStandardOutput output(ReopenClosedStandardStreams(kExitFailure));
  RemoveTemporariesOnSignals();
  std::ios::sync_with_stdio(false);
  std::ostream out(&output);
  const std::vector<TCommandArgument> args = CommandLineArgumentsWithWildcards(argc, argv);
  TToolContext context{out, std::cerr, StandardErrorTerminal()};
  return FinishRun(output, std::cerr, RunWastool(args, context));
}
