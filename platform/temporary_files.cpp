#include "platform/temporary_files.h"

#include <cerrno>
#include <memory>

#include "platform/temporary_registry.h"

std::atomic<bool> gTemporariesEnding{false};
std::atomic<int> gTemporariesCreating{0};

namespace {

// Slots are added in blocks that are never freed, since a handler may walk them at any moment.
constexpr std::size_t kSlotsPerBlock = 256;
// A null slot is free and may be reused; blocks hang off gFirstBlock through Next.
struct TSlotBlock {
  std::atomic<const char*> Slots[kSlotsPerBlock]{};
  std::atomic<TSlotBlock*> Next{nullptr};
};
// An atomic built on a lock could deadlock a handler that interrupts the lock's holder.
static_assert(std::atomic<const char*>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

TSlotBlock gFirstBlock;

// The commit windows open, with kEnding set once the cleanup may begin; and the status of a
// signal that came while windows were open.
constexpr int kEnding = 1 << 30;
std::atomic<int> gCommitState{0};
std::atomic<int> gPendingStatus{0};

// Whether the cleanup may begin: no window is open, or it began already. Once it may, no window
// opens.
bool MayEnd() {
  int state = gCommitState.load();
  for (;;) {
    if ((state & kEnding) != 0) return true;
    if (state != 0) return false;
    if (gCommitState.compare_exchange_weak(state, kEnding)) return true;
  }
}

}  // namespace

void EndOnSignal(int status) {
  // Stored before the windows are counted, so that the last window to close sees it.
  gPendingStatus = status;
  if (MayEnd()) RemoveTemporariesAndExit(status);
}

TCommitWindow::TCommitWindow() {
  int state = gCommitState.load();
  for (;;) {
    if ((state & kEnding) != 0) WaitForEnd();
    if (gCommitState.compare_exchange_weak(state, state + 1)) return;
  }
}

TCommitWindow::~TCommitWindow() {
  if (gCommitState.fetch_sub(1) == 1 && gPendingStatus.load() != 0 && MayEnd())
    RemoveTemporariesAndExit(gPendingStatus.load());
}

void AddTemporary(const char* path) {
  for (TSlotBlock* block = &gFirstBlock;;) {
    for (auto& slot : block->Slots) {
      // A failed exchange writes the slot's value into empty, so it is reset for each slot.
      const char* empty = nullptr;
      if (slot.compare_exchange_strong(empty, path)) return;
    }
    TSlotBlock* next = block->Next.load();
    if (next == nullptr) {
      auto fresh = std::make_unique<TSlotBlock>();
      // If another thread linked a block first, next receives that block and fresh is freed
      // unused.
      if (block->Next.compare_exchange_strong(next, fresh.get())) next = fresh.release();
    }
    block = next;
  }
}

void ForEachTemporary(void (*remove)(const char* path)) {
  for (TSlotBlock* block = &gFirstBlock; block != nullptr; block = block->Next.load())
    for (auto& slot : block->Slots)
      if (const char* path = slot.load()) remove(path);
}

void UnregisterTemporary(const char* path) {
  for (TSlotBlock* block = &gFirstBlock; block != nullptr; block = block->Next.load())
    for (auto& slot : block->Slots) {
      // The comparison is by pointer, not by text: pass the same pointer that was registered.
      const char* expected = path;
      if (slot.compare_exchange_strong(expected, nullptr)) {
        // A handler that began may still read path, which the caller is about to free.
        if (gTemporariesEnding) WaitForEnd();
        return;
      }
    }
}

int CreateRegisteredTemporary(const char* path, const std::function<int()>& create) {
  HoldCleanupSignals();
  // The count goes up before the flag is read, while the cleanup sets the flag before it reads the
  // count. So either this thread sees the flag and creates nothing, or the cleanup sees the count
  // and waits for the registration.
  ++gTemporariesCreating;
  int fd = -1;
  int error = 0;
  if (!gTemporariesEnding) {
    fd = create();
    error = errno;
    if (fd >= 0) AddTemporary(path);
  }
  --gTemporariesCreating;
  if (gTemporariesEnding) WaitForEnd();
  ReleaseCleanupSignals();
  errno = error;
  return fd;
}
