/*
 * Lets workers prepare files in parallel, each in its own slot, and commits them by index.
 */
#include "tools/wastool/ordered_files.h"

#include <vector>

void WriteFilesInOrder(std::size_t count, const TFileParts& parts,
                       const std::function<std::unique_ptr<TOutputFile>(std::size_t)>& write) {
  std::vector<std::unique_ptr<TOutputFile>> files(count);
  std::size_t committed = 0;
  RunOrdered(
      count, parts.Jobs, [&](std::size_t i) { files[i] = write(i); },
      [&](std::size_t i) {
        // Taken out of its slot, the file is destroyed right after its commit, not at the end.
        const std::unique_ptr<TOutputFile> file = std::move(files[i]);
        file->Commit();
        if (parts.Progress) parts.Progress(++committed, count);
      },
      [](std::size_t) {});
}
