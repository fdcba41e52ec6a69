#pragma once

#include <functional>
#include <string>
#include <vector>

// A file found by WalkFolder, or an entry it could not follow: its path, its path below the
// folder walked, and for an entry not followed the reason (empty for a file found).
struct TFoundFile {
  std::string Path;
  std::string Relative;
  std::string Error;
};

// Every regular file below root whose name wanted accepts, recursively, each folder's entries in
// name order. Links are followed, and each folder is walked once however often links lead to it.
// Every entry that cannot be followed (an unreadable folder, a dangling link or one the system
// will not resolve, an entry of a wanted name that is no regular file) is kept with its reason.
std::vector<TFoundFile> WalkFolder(const std::string& root,
                                   const std::function<bool(const std::string& name)>& wanted);
