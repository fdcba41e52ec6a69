/*
 * Keeps byte counts under one mutex and lets takers sleep on a condition variable until their
 * request fits.
 */
#include "platform/memory_budget.h"

#include <algorithm>

TMemoryBudget::TShare TMemoryBudget::Take(uint64_t bytes) {
  std::unique_lock lock(mutex_);
  // With limit 100 and 70 held, 30 more fit; one further byte then waits until taken_ is back at
  // 70. The min keeps the unsigned subtraction from wrapping once taken_ passes the limit.
  given_.wait(lock, [&] { return taken_ == held_ || bytes <= limit_ - std::min(taken_, limit_); });
  taken_ += bytes;
  peak_ = std::max(peak_, taken_);
  return TShare(*this, bytes);
}

void TMemoryBudget::Hold(uint64_t bytes) {
  std::lock_guard lock(mutex_);
  held_ += bytes;
  taken_ += bytes;
  peak_ = std::max(peak_, taken_);
}

uint64_t TMemoryBudget::Peak() {
  std::lock_guard lock(mutex_);
  return peak_;
}

void TMemoryBudget::Give(uint64_t bytes) {
  {
    std::lock_guard lock(mutex_);
    taken_ -= bytes;
  }
  given_.notify_all();
}
