#include "tools/wastool/runner.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

#include "tools/wastool/progress.h"

void RunOrdered(std::size_t count, unsigned jobs,
                const std::function<void(std::size_t, TFileResult&)>& work,
                const std::function<void(std::size_t, const TFileResult&)>& emit,
                const std::function<void(std::size_t)>& onDone) {
  if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
  jobs = static_cast<unsigned>(std::min<std::size_t>(jobs, count));
  std::vector<TFileResult> results(count);
  std::vector<char> finished(count, 0);
  std::size_t finishedCount = 0;
  std::mutex mutex;
  std::condition_variable changed;
  std::atomic<std::size_t> next{0};
  {
    std::vector<std::jthread> workers;
    for (unsigned t = 0; t < jobs; ++t)
      workers.emplace_back([&] {
        for (std::size_t i = next++; i < count; i = next++) {
          work(i, results[i]);
          std::lock_guard lock(mutex);
          finished[i] = 1;
          ++finishedCount;
          changed.notify_one();
        }
      });
    std::size_t emitted = 0;
    std::size_t reported = 0;
    while (emitted < count) {
      std::size_t ready = emitted;
      std::size_t done = 0;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return finished[emitted] || finishedCount != reported; });
        while (ready < count && finished[ready]) ++ready;
        done = finishedCount;
      }
      for (; emitted < ready; ++emitted) {
        emit(emitted, results[emitted]);
        results[emitted] = {};
      }
      reported = done;
      onDone(done);
    }
  }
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

int ProcessFiles(const std::vector<TInputFile>& inputs, TToolContext& context,
                 const std::function<void(std::size_t index, std::string& out)>& work) {
  TProgressBar progress(context.Err, inputs.size(), context.ShowProgress);
  bool failed = false;
  RunOrdered(
      inputs.size(), context.Jobs,
      [&](std::size_t i, TFileResult& result) {
        try {
          work(i, result.Out);
        } catch (...) {
          result.Error = inputs[i].Path + ": " + CurrentErrorMessage();
        }
      },
      [&](std::size_t, const TFileResult& result) {
        if (result.Out.empty() && result.Error.empty()) return;
        progress.Hide();
        context.Out << result.Out;
        if (!result.Error.empty()) {
          context.Err << result.Error << '\n';
          failed = true;
        }
      },
      [&](std::size_t done) { progress.Show(done); });
  context.Out.flush();
  return failed ? kExitFailure : kExitOk;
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
