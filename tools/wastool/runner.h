#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "sprite/was.h"
#include "tools/wastool/inputs.h"
#include "tools/wastool/tool.h"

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

// Runs work(i, out) for every input i in parallel; its output goes to standard output in input
// order, and every failure becomes one line on standard error naming the file. A progress bar is
// shown when the context asks for it. Returns kExitOk, or kExitFailure when any file failed.
int ProcessFiles(const std::vector<TInputFile>& inputs, TToolContext& context,
                 const std::function<void(std::size_t index, std::string& out)>& work);

// ProcessFiles for work that splits a file into parts of its own: the workers left over when
// there are fewer files than workers serve the parts, and the progress bar of a single file
// counts its parts.
int ProcessFileParts(
    const std::vector<TInputFile>& inputs, TToolContext& context,
    const std::function<void(std::size_t index, std::string& out, const TFileParts& parts)>& work);

// Raises the error of an input that stands for no file.
void CheckInput(const TInputFile& input);

// Loads path into document. An error inside an image is raised again with the image number and
// its sprite and frame before the loader's own message.
void LoadSprite(TWasFile& document, const std::string& path);

// "image 5 (sprite 0, frame 5)" for an error inside image 5.
std::string DescribeImage(const EWasImageError& error);

// The message of the error being handled (call inside a catch block).
std::string CurrentErrorMessage();
