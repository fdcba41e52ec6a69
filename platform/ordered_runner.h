#pragma once

#include <cstddef>
#include <functional>

// Runs work(i) for every i below count on up to jobs worker threads (0: one a core), and
// emit(i) on the calling thread for every i in order, as soon as work(i) and all before it are
// done; onDone(doneCount) runs on the calling thread whenever more work has finished. No work
// starts far ahead of the next emit, so that results waiting for their turn stay few. When
// work(i) or emit(i) throws, no later i is emitted and no new work starts; the error is raised
// again once the workers have stopped.
void RunOrdered(std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& work,
                const std::function<void(std::size_t)>& emit,
                const std::function<void(std::size_t)>& onDone);

// What the work on one file may spread over workers of its own: how many, and a report of the
// parts done (called on any thread, one call at a time).
struct TFileParts {
  unsigned Jobs = 1;
  std::function<void(std::size_t done, std::size_t total)> Progress;
};
