#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ordered_runner.h"
#include "tools/wastool/inputs.h"
#include "tools/wastool/tool.h"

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

// What the workers of one run may hold at once: 1 GiB, or a quarter of the physical memory if
// that is less, however many workers there are.
uint64_t WorkerBudgetBytes();

// The message of the error being handled (call inside a catch block).
std::string CurrentErrorMessage();
