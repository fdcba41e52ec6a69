#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

// Bytes that workers share: each takes what its next piece of work will hold and gives it back
// when done. A worker waits until its bytes fit beside those taken; a request larger than the
// room left waits until no other worker holds bytes and then runs alone. What the run itself
// holds while its workers run (a loaded sprite) counts too, for as long as the budget lives.
class TMemoryBudget {
 public:
  explicit TMemoryBudget(uint64_t bytes) : limit_(bytes) {}
  TMemoryBudget(const TMemoryBudget&) = delete;
  TMemoryBudget& operator=(const TMemoryBudget&) = delete;

  // Bytes taken from a budget, given back when it ends.
  class TShare {
   public:
    TShare(TMemoryBudget& budget, uint64_t bytes) : budget_(budget), bytes_(bytes) {}
    ~TShare() { budget_.Give(bytes_); }
    TShare(const TShare&) = delete;
    TShare& operator=(const TShare&) = delete;

   private:
    TMemoryBudget& budget_;
    uint64_t bytes_;
  };

  // Waits until bytes fit, then takes them.
  [[nodiscard]] TShare Take(uint64_t bytes);
  // Counts bytes that the run holds from now on beside its workers; they are never given back.
  void Hold(uint64_t bytes);

  uint64_t Limit() const { return limit_; }
  // The most bytes taken at once so far.
  uint64_t Peak();

 private:
  void Give(uint64_t bytes);

  const uint64_t limit_;
  std::mutex mutex_;
  std::condition_variable given_;
  uint64_t taken_ = 0;  // held_ included
  uint64_t held_ = 0;
  uint64_t peak_ = 0;
};
