#include "tools/wastool/runner.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

#include "tools/wastool/progress.h"

namespace {

// Work started ahead of the next emit, per worker: enough to keep every worker busy while one
// item takes longer than the others.
constexpr std::size_t kAheadPerWorker = 4;

// What processing one file gave: text for standard output and, after a failure, the line for
// standard error.
struct TFileResult {
  std::string Out;
  std::string Error;
};

}  // namespace

void RunOrdered(std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& work,
                const std::function<void(std::size_t)>& emit,
                const std::function<void(std::size_t)>& onDone) {
  if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
  jobs = static_cast<unsigned>(std::min<std::size_t>(jobs, count));
  if (jobs <= 1) {
    // One worker: the calling thread does the work itself.
    for (std::size_t i = 0; i < count; ++i) {
      work(i);
      emit(i);
      onDone(i + 1);
    }
    return;
  }
  const std::size_t ahead = kAheadPerWorker * jobs;
  std::vector<std::exception_ptr> errors(count);
  std::vector<char> finished(count, 0);
  std::size_t finishedCount = 0;
  std::size_t next = 0;
  std::size_t emitted = 0;
  bool stopped = false;
  std::mutex mutex;
  std::condition_variable workDone, turnCame;
  std::exception_ptr failure;
  {
    std::vector<std::jthread> workers;
    for (unsigned t = 0; t < jobs; ++t)
      workers.emplace_back([&] {
        std::unique_lock lock(mutex);
        for (;;) {
          turnCame.wait(lock, [&] { return stopped || next >= count || next < emitted + ahead; });
          if (stopped || next >= count) return;
          const std::size_t i = next++;
          lock.unlock();
          try {
            work(i);
          } catch (...) {
            errors[i] = std::current_exception();
          }
          lock.lock();
          finished[i] = 1;
          ++finishedCount;
          workDone.notify_one();
        }
      });
    std::size_t reported = 0;
    while (emitted < count && !failure) {
      std::size_t ready = emitted;
      std::size_t done = 0;
      {
        std::unique_lock lock(mutex);
        workDone.wait(lock, [&] { return finished[emitted] || finishedCount != reported; });
        while (ready < count && finished[ready]) ++ready;
        done = finishedCount;
      }
      std::size_t upTo = emitted;
      try {
        for (; upTo < ready; ++upTo) {
          if (errors[upTo]) std::rethrow_exception(errors[upTo]);
          emit(upTo);
        }
      } catch (...) {
        failure = std::current_exception();
      }
      {
        std::lock_guard lock(mutex);
        emitted = upTo;
        stopped = failure != nullptr;
      }
      turnCame.notify_all();
      reported = done;
      if (!failure) onDone(done);
    }
  }
  if (failure) std::rethrow_exception(failure);
}

std::string CurrentErrorMessage() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return "out of memory";
  } catch (const std::exception& error) {
    return error.what();
  }
}

int ProcessFileParts(
    const std::vector<TInputFile>& inputs, TToolContext& context,
    const std::function<void(std::size_t index, std::string& out, const TFileParts& parts)>& work) {
  TProgressBar progress(context.Err, inputs.size(), context.ShowProgress);
  std::mutex progressMutex;
  const unsigned jobs =
      context.Jobs != 0 ? context.Jobs : std::max(1u, std::thread::hardware_concurrency());
  TFileParts parts;
  parts.Jobs = std::max<std::size_t>(1, jobs / std::max<std::size_t>(1, inputs.size()));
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
  context.Out.flush();
  return failed ? kExitFailure : kExitOk;
}

int ProcessFiles(const std::vector<TInputFile>& inputs, TToolContext& context,
                 const std::function<void(std::size_t index, std::string& out)>& work) {
  return ProcessFileParts(
      inputs, context, [&](std::size_t i, std::string& out, const TFileParts&) { work(i, out); });
}

std::string DescribeImage(const EWasImageError& error) {
  return "image " + std::to_string(error.ImageNumber()) + " (sprite " +
         std::to_string(error.Sprite()) + ", frame " + std::to_string(error.Frame()) + ")";
}

void CheckInput(const TInputFile& input) {
  if (!input.Error.empty()) throw Exception(input.Error);
}

void LoadSprite(TWasFile& document, const std::string& path) {
  try {
    document.LoadFromFile(path);
  } catch (const EWasImageError& error) {
    throw Exception(DescribeImage(error) + ": " + error.what());
  }
}
