#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "tools/wastool/progress.h"
#include "tools/wastool/runner.h"

namespace {

TEST(TRunOrderedTest, ResultsComeOutInOrderWhateverOrderTheyFinishIn) {
  constexpr std::size_t kCount = 40;
  std::vector<std::size_t> emitted;
  std::size_t lastDone = 0;
  RunOrdered(
      kCount, 8,
      [](std::size_t i, TFileResult& result) {
        // Early items finish last.
        std::this_thread::sleep_for(std::chrono::microseconds(50 * (kCount - i)));
        result.Out = std::to_string(i);
      },
      [&](std::size_t i, const TFileResult& result) {
        EXPECT_EQ(result.Out, std::to_string(i));
        emitted.push_back(i);
      },
      [&](std::size_t done) {
        EXPECT_GE(done, lastDone);
        lastDone = done;
      });
  ASSERT_EQ(emitted.size(), kCount);
  for (std::size_t i = 0; i < kCount; ++i) EXPECT_EQ(emitted[i], i);
  EXPECT_EQ(lastDone, kCount);
}

TEST(TRunOrderedTest, NothingToDoRunsNothing) {
  int calls = 0;
  RunOrdered(
      0, 4, [&](std::size_t, TFileResult&) { ++calls; },
      [&](std::size_t, const TFileResult&) { ++calls; }, [&](std::size_t) { ++calls; });
  EXPECT_EQ(calls, 0);
}

TEST(TProgressBarTest, DrawsInPlaceOnlyWhenEnabledForMoreThanOneFile) {
  std::ostringstream shown, disabled, single;
  {
    TProgressBar bar(shown, 4, true);
    bar.Show(1);
    bar.Show(4);
  }
  EXPECT_EQ(shown.str(),
            "\r[#######.......................] 1/4"
            "\r[##############################] 4/4\r\x1b[K");
  {
    TProgressBar bar(disabled, 4, false);
    bar.Show(2);
  }
  {
    TProgressBar bar(single, 1, true);
    bar.Show(1);
  }
  EXPECT_EQ(disabled.str(), "");
  EXPECT_EQ(single.str(), "");
}

}  // namespace
