/*
 * Spreads numbered work over threads while the calling thread emits the results in order. Workers
 * claim indexes from next, and the caller advances emitted; the distance between the two is
 * bounded, which holds workers back when emits lag. One mutex guards the counters and flags,
 * workDone wakes the caller and turnCame wakes the workers. The first failure in index order ends
 * the run.
 */
#include "platform/ordered_runner.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Work started ahead of the next emit, per worker: enough to keep every worker busy while one
// item takes longer than the others.
constexpr std::size_t kAheadPerWorker = 4;

}  // namespace

void RunOrdered(std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& work,
                const std::function<void(std::size_t)>& emit,
                const std::function<void(std::size_t)>& onDone) {
  if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
  // A count of 0 makes jobs 0 too, which takes the branch below and calls nothing.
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
  // With 4 jobs this is 16: until item 0 is emitted, only items 0 to 15 may start.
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
            // Kept until the item's turn, so that everything before it is still emitted.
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
        // Wakes for the next item to emit, or for any newly finished one, so that onDone also
        // reports work finished out of order.
        workDone.wait(lock, [&] { return finished[emitted] || finishedCount != reported; });
        while (ready < count && finished[ready]) ++ready;
        done = finishedCount;
      }
      std::size_t upTo = emitted;
      try {
        // Runs without the lock, so workers go on during a slow emit. On a throw, upTo stays at
        // the failing item.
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
  // The scope above has joined the workers by now, so none still uses the locals they captured by
  // reference.
  if (failure) std::rethrow_exception(failure);
}
