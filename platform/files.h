#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/output_file.h"

// The file layer. Paths are UTF-8 strings; every error is an Exception whose Chinese message
// names the file.

// Reads the whole file into memory in one step.
std::vector<uint8_t> ReadWholeFile(const std::string& path);

// Saves parts, in order, as the new content of the user's file path, through TOutputFile (synced
// to the disk): a symbolic link stays and its target is replaced. Where a new file cannot replace
// it (its folder is not writable, or it has other hard links) the file is rewritten in place when
// the new content is no longer than it; otherwise the save fails with the file untouched. With
// TOutputReplace::Never it only ever makes a new file (see TOutputFile).
void ReplaceFile(const std::string& path, std::span<const std::span<const uint8_t>> parts,
                 TOutputReplace replace = TOutputReplace::Allowed);

// Writes all of size bytes to descriptor fd; false with errno set when the system refuses.
bool WriteAll(int fd, const void* data, std::size_t size);

bool FileExists(const std::string& path);

// The absolute path of the file that writing to path would make or replace, however path is
// spelt: symbolic links followed (a dangling one to its target), "." and ".." taken away. Two
// paths name one output exactly when their resolved paths are equal, existing or not.
std::string ResolvedPath(const std::string& path);

// Names (not paths) of the regular files in folder whose names match mask ("*.wpal"). The mask
// ignores the case of letters, as preset folders copied from Windows need ("A.WPAL"), and so does
// the order, names equal but for case aside. A folder that cannot be listed gives an empty list.
std::vector<std::string> ListFiles(const std::string& folder, const std::string& mask);

// The folder of the running program's own file, with a trailing separator.
std::string ProgramFolder();

// Path separator of this system.
inline constexpr char kPathSeparator = '/';
