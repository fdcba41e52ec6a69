#pragma once

#include <span>
#include <string>

// A way the file layer renames without replacing, for the rename tests.
struct TRenameWay {
  const char* Name;
  int (*Rename)(const std::string&, const std::string&);
};

// RenameNoReplace and each fallback that this system has.
std::span<const TRenameWay> RenameWays();
