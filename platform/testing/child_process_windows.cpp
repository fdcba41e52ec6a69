/*
 * Runs the function within the test process itself, since there is no fork here, and refuses what
 * only a separate process can give.
 */
#include <stdexcept>

#include "platform/testing/child_process.h"
#include "platform/testing/error_message.h"

std::string RunInChild(const std::function<std::string()>& f, const TChildOptions& options) {
  // Checked before f runs, so a test that needs a limit fails instead of quietly running without
  // one.
  if (options.FileSizeLimit || options.AddressSpaceLimit)
    throw std::logic_error("a limit on a process needs a forked child");
  return f();
}

std::string MessageInChild(const std::function<void()>& f, const TChildOptions& options) {
  return RunInChild([&] { return MessageOf(f); }, options);
}

int ExitStatusInChild(const std::function<void()>&) {
  throw std::logic_error("an exit status of its own needs a forked child");
}

// The tests never run as root here, so the path stays the user's.
void HandToUnprivilegedUser(const std::string&) {}
