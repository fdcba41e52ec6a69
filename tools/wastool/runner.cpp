/*
 * Runs a command's work over its input files on several workers and prints what each file gave in
 * input order, around a progress bar. Each worker fills only the result slot of its own index, and
 * the second callback given to RunOrdered moves the slot out and prints it. The bar shares the
 * screen with both streams, so while files are in progress it is drawn and hidden under one mutex,
 * which also covers the printing. An exception from the work becomes the error line of its file
 * and leaves the other files to go on.
 */
#include "tools/wastool/runner.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

#include "platform/error.h"
#include "platform/output_file.h"
#include "platform/system_memory.h"
#include "sprite/was.h"
#include "tools/wastool/loader_glosses.h"
#include "tools/wastool/progress.h"

namespace {

// What processing one file gave: text for standard output and, after a failure, the line for
// standard error.
struct TFileResult {
  // Filled while the work runs, so text gathered before an exception is still printed, ahead of
  // the error line.
  std::string Out;
  std::string Error;
};

}  // namespace

uint64_t WorkerBudgetBytes() {
  constexpr uint64_t kMostBytes = uint64_t{1} << 30;
  const uint64_t quarter = PhysicalMemoryBytes() / 4;
  // A quarter of 0 falls back to the full 1 GiB instead of leaving no budget. Otherwise 2 GiB of
  // memory gives 512 MiB, and 16 GiB gives 1 GiB.
  return quarter == 0 ? kMostBytes : std::min(kMostBytes, quarter);
}

std::string CurrentErrorMessage() {
  try {
    // Rethrows the exception being handled so that the handlers can sort it by type. They are
    // tried in order, so the general std::exception has to come last.
    throw;
  } catch (const std::bad_alloc&) {
    return "out of memory";
  } catch (const EOutputExists& error) {
    return "\"" + error.Path() + (error.Meanwhile() ? "\" appeared meanwhile" : "\" exists") +
           "; give --force to replace it";
  } catch (const EOutputBusy& error) {
    const std::optional<TProcessOwner>& owner = error.Owner();
    // A process number means nothing on another host, so that case is told apart first.
    if (owner && !OnThisHost(*owner))
      return "\"" + error.Path() + "\" is claimed by process " + std::to_string(owner->Id) +
             " on the host \"" + owner->Host + "\"; if no run there writes it, remove \"" +
             error.Temporary() + "\"";
    if (owner)
      return "\"" + error.Path() + "\" is being written by another run (process " +
             std::to_string(owner->Id) + ")";
    return "\"" + error.Path() +
           "\" is being written by another run (or one that was killed left \"" +
           error.Temporary() + "\", to be removed then)";
  } catch (const EWasHeaderCutShort& error) {
    return WithHeaderCutShortGloss(error.what());
  } catch (const std::exception& error) {
    return WithLoaderGlosses(error.what());
  }
}

int ProcessFileParts(
    const std::vector<TInputFile>& inputs, TToolContext& context,
    const std::function<void(std::size_t index, std::string& out, const TFileParts& parts)>& work) {
  TProgressBar progress(context.Err, inputs.size(), context.Terminal);
  std::mutex progressMutex;
  // hardware_concurrency may return 0 when the number is not known, hence at least 1.
  const unsigned jobs =
      context.Jobs != 0 ? context.Jobs : std::max(1u, std::thread::hardware_concurrency());
  TFileParts parts;
  // 8 jobs over 3 files give each file 2 for its parts; over 10 files the quotient 0 is raised to
  // 1. The inner maximum avoids a division by zero without inputs.
  parts.Jobs = std::max<std::size_t>(1, jobs / std::max<std::size_t>(1, inputs.size()));
  // Calling an empty std::function throws, so several files get one that does nothing and the work
  // may call Progress untested.
  if (inputs.size() == 1)
    parts.Progress = [&](std::size_t done, std::size_t total) {
      std::lock_guard lock(progressMutex);
      progress.Show(done, total);
    };
  else
    parts.Progress = [](std::size_t, std::size_t) {};
  std::vector<TFileResult> results(inputs.size());
  bool failed = false;
  RunOrdered(
      inputs.size(), jobs,
      [&](std::size_t i) {
        try {
          work(i, results[i].Out, parts);
        } catch (...) {
          results[i].Error = inputs[i].Path + ": " + CurrentErrorMessage();
        }
      },
      [&](std::size_t i) {
        const TFileResult result = std::move(results[i]);
        if (result.Out.empty() && result.Error.empty()) return;
        std::lock_guard lock(progressMutex);
        progress.Hide();
        context.Out << result.Out;
        // On the screen the text comes before the bar drawn again below it.
        if (progress.Enabled()) context.Out.flush();
        if (!result.Error.empty()) {
          context.Err << result.Error << '\n';
          failed = true;
        }
      },
      [&](std::size_t done) {
        // A single file's bar counts its parts instead.
        if (inputs.size() == 1) return;
        std::lock_guard lock(progressMutex);
        progress.Show(done, inputs.size());
      });
  progress.Hide();
  context.Out.flush();
  return failed ? kExitFailure : kExitOk;
}

int ProcessFiles(const std::vector<TInputFile>& inputs, TToolContext& context,
                 const std::function<void(std::size_t index, std::string& out)>& work) {
  return ProcessFileParts(
      inputs, context, [&](std::size_t i, std::string& out, const TFileParts&) { work(i, out); });
}

void CheckInput(const TInputFile& input) {
  if (!input.Error.empty()) throw Exception(input.Error);
}
