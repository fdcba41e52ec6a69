#pragma once

#include <string>
#include <vector>

// One sprite file to process: its path, and its path below the folder argument it was found in
// (the file name alone for a file given directly), used to place outputs in another folder.
// A folder argument that gave no file is kept as one input with the reason in Error.
struct TInputFile {
  std::string Path;
  std::string Relative;
  std::string Error;
};

// True for names ending in .was, .wap or .tcp, in any case.
bool IsSpriteFileName(const std::string& name);

// Expands the path arguments in order: a folder gives every sprite file below it, recursively,
// sorted by path, with links followed; anything else is taken as a file (a missing one fails when
// it is loaded). Every entry of a folder that cannot be followed (an unreadable folder, a dangling
// link or one the system will not resolve, a sprite-named entry that is no regular file) is kept
// as an input with its reason in Error. A folder reached again through a link is skipped.
std::vector<TInputFile> CollectInputs(const std::vector<std::string>& paths);
