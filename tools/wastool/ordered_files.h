#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/ordered_runner.h"
#include "platform/output_file.h"

// Writes count files on the workers of parts with exactly the files and bytes that writing them
// one after the other gives: write(i) writes file i without committing it, and the files are
// committed in order of i, so that of two files of one name the later one's bytes remain. When
// write(i) fails, the files before it are committed, no later one is, and the error is raised
// again. Progress reports the files committed.
void WriteFilesInOrder(std::size_t count, const TFileParts& parts,
                       const std::function<std::unique_ptr<TOutputFile>(std::size_t)>& write);
