/*
 * Checks the budget's waiting rules with real threads. THolder keeps one share on its own thread,
 * so a test can order who holds and who waits; a last test lets many workers compete and judges
 * them by the peak.
 */
#include "platform/memory_budget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Holds bytes of budget on a thread of its own from its start until Release.
class THolder {
 public:
  THolder(TMemoryBudget& budget, uint64_t bytes)
      : thread_([this, &budget, bytes] {
          const auto share = budget.Take(bytes);
          holding_ = true;
          while (!released_) std::this_thread::sleep_for(1ms);
        }) {}
  // Releasing comes before the join, since the thread sleeps until released_ is set.
  ~THolder() {
    Release();
    thread_.join();
  }
  bool Holding() const { return holding_; }
  void Release() { released_ = true; }
  void WaitUntilHolding() const {
    while (!holding_) std::this_thread::sleep_for(1ms);
  }

 private:
  std::atomic<bool> holding_{false}, released_{false};
  // Declared after the flags, because members are built in this order and the thread uses the
  // flags as soon as it starts.
  std::thread thread_;
};

TEST(MemoryBudgetTest, AShareWaitsUntilItFitsAndOneLargerThanTheWholeRunsAlone) {
  TMemoryBudget budget(100);
  THolder first(budget, 60);
  first.WaitUntilHolding();
  THolder fits(budget, 40);
  fits.WaitUntilHolding();
  THolder waits(budget, 1);
  // Waiting cannot be observed directly, so the thread gets time in which it would have taken its
  // share if it could.
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(waits.Holding());
  first.Release();
  waits.WaitUntilHolding();

  // 41 bytes are still taken here, and 500 passes only when none are.
  THolder large(budget, 500);
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(large.Holding());
  fits.Release();
  waits.Release();
  large.WaitUntilHolding();
  // With 500 taken against a limit of 100 the room left counts as 0, so even one byte waits.
  THolder after(budget, 1);
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(after.Holding());
  large.Release();
  after.WaitUntilHolding();
  EXPECT_EQ(budget.Peak(), 500u);
}

TEST(MemoryBudgetTest, WhatTheRunHoldsCountsAndBeyondTheWholeWorkersRunOneAtATime) {
  TMemoryBudget budget(100);
  budget.Hold(70);
  THolder fits(budget, 30);
  fits.WaitUntilHolding();
  THolder waits(budget, 1);
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(waits.Holding());
  fits.Release();
  waits.WaitUntilHolding();
  waits.Release();

  // Held past the whole budget: each worker runs alone beside it.
  budget.Hold(50);
  // 120 bytes are held against a limit of 100, so a worker enters only when no other has a share;
  // the peak is 120 + 10 = 130.
  THolder alone(budget, 10);
  alone.WaitUntilHolding();
  THolder next(budget, 10);
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(next.Holding());
  alone.Release();
  next.WaitUntilHolding();
  EXPECT_EQ(budget.Peak(), 130u);
}

TEST(MemoryBudgetTest, ManyWorkersNeverHoldMoreThanTheBudget) {
  constexpr int kWorkers = 8;
  TMemoryBudget budget(1000);
  // Every worker holds its first share until all hold one, so that shares overlap on any system.
  std::barrier allHolding(kWorkers);
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w)
    workers.emplace_back([&budget, &allHolding, w] {
      {
        const auto first = budget.Take(100);
        allHolding.arrive_and_wait();
      }
      for (int i = 0; i < 200; ++i) {
        // Sizes run from 100 to 100 + 97 * 6 = 682, below the limit, so none needs the rule for
        // oversized requests.
        const auto share = budget.Take(100 + 97 * ((w + i) % 7));
        std::this_thread::yield();
      }
    });
  for (std::thread& worker : workers) worker.join();
  EXPECT_LE(budget.Peak(), 1000u);
  // The eight first shares of 100 overlap at the barrier, which guarantees a peak of 800.
  EXPECT_GE(budget.Peak(), 800u);
}

}  // namespace
