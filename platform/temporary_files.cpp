#include "platform/temporary_files.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>

namespace {

// Slots are added in blocks that are never freed, since a handler may walk them at any moment.
constexpr std::size_t kSlotsPerBlock = 256;
struct TSlotBlock {
  std::atomic<const char*> Slots[kSlotsPerBlock]{};
  std::atomic<TSlotBlock*> Next{nullptr};
};
static_assert(std::atomic<const char*>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

TSlotBlock gFirstBlock;
std::atomic<bool> gEnding{false};
std::atomic<int> gCreating{0};

// How long the handler waits for files being created to be registered: far longer than an open.
constexpr int kCreateWaitSteps = 1000;
constexpr long kCreateWaitStepNanoseconds = 1'000'000;

[[noreturn]] void WaitForEnd() {
  for (;;) ::pause();
}

void Add(const char* path) {
  for (TSlotBlock* block = &gFirstBlock;;) {
    for (auto& slot : block->Slots) {
      const char* empty = nullptr;
      if (slot.compare_exchange_strong(empty, path)) return;
    }
    TSlotBlock* next = block->Next.load();
    if (next == nullptr) {
      auto fresh = std::make_unique<TSlotBlock>();
      if (block->Next.compare_exchange_strong(next, fresh.get())) next = fresh.release();
    }
    block = next;
  }
}

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

sigset_t CleanupSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kCleanupSignals) sigaddset(&set, signal);
  return set;
}

extern "C" void OnCleanupSignal(int signal) { RemoveTemporariesAndExit(128 + signal); }

}  // namespace

int CreateRegisteredTemporary(const char* path, const std::function<int()>& create) {
  const sigset_t cleanup = CleanupSignalSet();
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &cleanup, &previous);
  ++gCreating;
  int fd = -1;
  int error = 0;
  if (!gEnding) {
    fd = create();
    error = errno;
    if (fd >= 0) Add(path);
  }
  --gCreating;
  if (gEnding) WaitForEnd();
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return fd;
}

void UnregisterTemporary(const char* path) {
  for (TSlotBlock* block = &gFirstBlock; block != nullptr; block = block->Next.load())
    for (auto& slot : block->Slots) {
      const char* expected = path;
      if (slot.compare_exchange_strong(expected, nullptr)) {
        // A handler that began may still read path, which the caller is about to free.
        if (gEnding) WaitForEnd();
        return;
      }
    }
}

void RemoveTemporariesAndExit(int status) {
  gEnding = true;
  for (int step = 0; step < kCreateWaitSteps && gCreating.load() > 0; ++step) {
    const timespec pause{0, kCreateWaitStepNanoseconds};
    ::nanosleep(&pause, nullptr);
  }
  for (TSlotBlock* block = &gFirstBlock; block != nullptr; block = block->Next.load())
    for (auto& slot : block->Slots)
      if (const char* path = slot.load()) ::unlink(path);
  ::_exit(status);
}

void RemoveTemporariesOnSignals() {
  struct sigaction action {};
  action.sa_handler = OnCleanupSignal;
  action.sa_mask = CleanupSignalSet();
  for (int signal : kCleanupSignals) {
    // A signal the caller chose to ignore (nohup, a background job) stays ignored.
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}
