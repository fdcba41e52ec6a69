#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "sprite/was.h"
#include "tools/wastool/inputs.h"
#include "tools/wastool/tool.h"

// What processing one file gave: text for standard output and, after a failure, the line for
// standard error.
struct TFileResult {
  std::string Out;
  std::string Error;
};

// Runs work(i, result) for every i below count on worker threads, and hands every result, in
// order of i, to emit on the calling thread as soon as it and all before it are done.
// onDone(doneCount) runs on the calling thread whenever more work has finished.
void RunOrdered(std::size_t count, unsigned jobs,
                const std::function<void(std::size_t, TFileResult&)>& work,
                const std::function<void(std::size_t, const TFileResult&)>& emit,
                const std::function<void(std::size_t)>& onDone);

// Runs work(i, out) for every input i in parallel; its output goes to standard output in input
// order, and every failure becomes one line on standard error naming the file. A progress bar is
// shown when the context asks for it. Returns kExitOk, or kExitFailure when any file failed.
int ProcessFiles(const std::vector<TInputFile>& inputs, TToolContext& context,
                 const std::function<void(std::size_t index, std::string& out)>& work);

// Raises the error of an input that stands for no file.
void CheckInput(const TInputFile& input);

// Loads path into document. An error inside an image is raised again with the image number and
// its sprite and frame before the loader's own message.
void LoadSprite(TWasFile& document, const std::string& path);

// "image 5 (sprite 0, frame 5)" for an error inside image 5.
std::string DescribeImage(const EWasImageError& error);

// The message of the error being handled (call inside a catch block).
std::string CurrentErrorMessage();
