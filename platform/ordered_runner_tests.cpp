/*
 * Runs RunOrdered with work whose finishing order is forced by sleeps, and checks what the calling
 * thread sees. Emit and onDone run on that thread, so the plain vectors and counters they change
 * need no lock; only what work itself counts is atomic. Failures are tried in both callbacks, with
 * several workers and with one.
 */
#include "platform/ordered_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/error.h"

namespace {

TEST(TRunOrderedTest, ResultsComeOutInOrderWhateverOrderTheyFinishIn) {
  constexpr std::size_t kCount = 40;
  std::vector<std::string> results(kCount);
  std::vector<std::size_t> emitted;
  std::size_t lastDone = 0;
  // Item 0 sleeps 50 * 40 = 2000 microseconds and item 39 only 50, so later items tend to be ready
  // before their turn.
  RunOrdered(
      kCount, 8,
      [&](std::size_t i) {
        // Early items finish last.
        std::this_thread::sleep_for(std::chrono::microseconds(50 * (kCount - i)));
        results[i] = std::to_string(i);
      },
      [&](std::size_t i) {
        EXPECT_EQ(results[i], std::to_string(i));
        emitted.push_back(i);
      },
      [&](std::size_t done) {
        EXPECT_GE(done, lastDone);
        lastDone = done;
      });
  ASSERT_EQ(emitted.size(), kCount);
  for (std::size_t i = 0; i < kCount; ++i) EXPECT_EQ(emitted[i], i);
  // The last emit needs all 40 items finished, so the onDone after it reports 40.
  EXPECT_EQ(lastDone, kCount);
}

TEST(TRunOrderedTest, AFailureEmitsEverythingBeforeItAndStartsNothingMore) {
  constexpr std::size_t kCount = 1000;
  constexpr std::size_t kFailing = 10;
  // One job takes the path without threads, which must fail in the same way.
  for (const auto& [inEmit, jobs] : {std::pair{false, 4u}, {true, 4u}, {false, 1u}, {true, 1u}}) {
    SCOPED_TRACE(std::string(inEmit ? "emit fails" : "work fails") + " on " + std::to_string(jobs) +
                 " workers");
    std::atomic<std::size_t> started{0};
    std::vector<std::size_t> emitted;
    try {
      RunOrdered(
          kCount, jobs,
          [&](std::size_t i) {
            ++started;
            // The items before the failing one finish after it.
            if (i < kFailing) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (i == kFailing && !inEmit) throw Exception("item 10 failed");
          },
          [&](std::size_t i) {
            if (i == kFailing && inEmit) throw Exception("item 10 failed");
            emitted.push_back(i);
          },
          [](std::size_t) {});
      ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
      EXPECT_STREQ(error.what(), "item 10 failed");
    }
    ASSERT_EQ(emitted.size(), kFailing);
    for (std::size_t i = 0; i < kFailing; ++i) EXPECT_EQ(emitted[i], i);
    // With 4 workers, at most 10 items are emitted and 16 may start ahead, so no more than 26
    // start; one worker starts 11. The bound of 100 leaves room.
    EXPECT_LT(started, kCount / 10);
  }
}

// Even onDone stays silent: there is no call with a count of 0.
TEST(TRunOrderedTest, NothingToDoRunsNothing) {
  int calls = 0;
  RunOrdered(
      0, 4, [&](std::size_t) { ++calls; }, [&](std::size_t) { ++calls; },
      [&](std::size_t) { ++calls; });
  EXPECT_EQ(calls, 0);
}

}  // namespace
