/*
 * Finds preset folders and files by trying a list of roots in order and taking the first that
 * holds the name. Roots and names are joined as plain text, so a root must end in a separator.
 * When no root matches, the result still names a path, so a later read can report it.
 */
#include "palette/preset_folders.h"

#include <filesystem>
#include <system_error>

#include "platform/files.h"
#include "platform/path_text.h"

#ifndef VISTEL_DATA_FROM_PROGRAM
#error "VISTEL_DATA_FROM_PROGRAM must be defined by the build"
#endif

namespace {

bool IsFolder(const std::string& path) {
  std::error_code error;
  // The error_code overload gives false instead of throwing for a path that cannot be examined.
  return std::filesystem::is_directory(PathOf(path), error);
}

}  // namespace

std::array<std::string, 2> PresetRoots() {
  const std::string program = ProgramFolder();
  const std::filesystem::path data =
      (PathOf(program) / VISTEL_DATA_FROM_PROGRAM).lexically_normal();
  // Appending an empty component gives the path its trailing separator.
  return {program, TextOf(data / "")};
}

std::string PresetFolder(const std::string& name, std::span<const std::string> roots) {
  for (const std::string& root : roots) {
    if (IsFolder(root + name)) return root + name;
  }
  return roots.empty() ? name : roots.front() + name;
}

std::string FindPresetFile(const std::string& path, std::span<const std::string> roots) {
  if (path.empty() || PathOf(path).is_absolute() || FileExists(path)) return path;
  for (const std::string& root : roots) {
    if (FileExists(root + path)) return root + path;
  }
  return path;
}
