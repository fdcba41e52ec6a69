#include "platform/rename.h"
#include "platform/testing/rename_ways.h"

// Windows' own rename never replaces on any file system, so it has no fallback.
std::span<const TRenameWay> RenameWays() {
  static const TRenameWay kWays[] = {{"atomic", RenameNoReplace}};
  return kWays;
}
