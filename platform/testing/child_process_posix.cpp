/*
 * Forks children for tests that need a limit, another user or an exit status of their own. Where
 * text is wanted, it comes back through a pipe that the parent drains before it waits. The options
 * take effect in the child just before the function runs, so the parent keeps its rights and
 * limits. Exceptions cannot cross the process boundary, so the child turns them into an exit
 * status.
 */
#include "platform/testing/child_process.h"

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "platform/files.h"
#include "platform/testing/error_message.h"
#include "platform/testing/posix_files.h"

namespace {

constexpr int kChildRaisedOther = 3;

// Order matters: setgroups and setgid need the rights that setuid drops. Any failure makes the
// whole result false.
bool BecomeUnprivileged() {
  return ::setgroups(0, nullptr) == 0 && ::setgid(kUnprivilegedId) == 0 &&
         ::setuid(kUnprivilegedId) == 0;
}

// Sets the soft and the hard limit alike, so that code without privileges cannot raise it again.
bool SetLimit(decltype(RLIMIT_FSIZE) resource, rlim_t bytes) {
  const rlimit limit{bytes, bytes};
  return ::setrlimit(resource, &limit) == 0;
}

}  // namespace

std::string RunInChild(const std::function<std::string()>& f, const TChildOptions& options) {
  int ends[2];
  if (::pipe(ends) != 0) throw std::runtime_error("cannot make a pipe");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("cannot start a child process");
  if (child == 0) {
    ::close(ends[0]);
    if (options.Unprivileged && ::geteuid() == 0 && !BecomeUnprivileged()) ::_exit(2);
    // By default a write past the limit raises SIGXFSZ, which kills the process; with the signal
    // ignored, the write fails with EFBIG and the tested code can handle it.
    if (options.FileSizeLimit) {
      ::signal(SIGXFSZ, SIG_IGN);
      if (!SetLimit(RLIMIT_FSIZE, *options.FileSizeLimit)) ::_exit(2);
    }
    // The limit counts the whole address space, including what the child inherited by fork, not
    // just what f allocates. It is set last, so the steps above are not subject to it.
    if (options.AddressSpaceLimit && !SetLimit(RLIMIT_AS, *options.AddressSpaceLimit)) ::_exit(2);
    try {
      // f runs on a copy of the parent's memory: what it changes there is lost, and only the
      // returned text gets back.
      const std::string text = f();
      ::_exit(WriteAll(ends[1], text.data(), text.size()) ? 0 : 2);
    } catch (...) {
      ::_exit(kChildRaisedOther);
    }
  }
  ::close(ends[1]);
  // The parent has closed its own write end by now; otherwise this read would never see the end of
  // the pipe.
  const std::string text = ReadToEnd(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("the child process failed: status " + std::to_string(status));
  return text;
}

std::string MessageInChild(const std::function<void()>& f, const TChildOptions& options) {
  return RunInChild([&] { return MessageOf(f); }, options);
}

int ExitStatusInChild(const std::function<void()>& f) {
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("cannot start a child process");
  if (child == 0) {
    try {
      // Without a pipe, an exception shows only as kChildRaisedOther, while a normal return gives
      // 0.
      f();
    } catch (...) {
      ::_exit(kChildRaisedOther);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by SIGTERM (15) gives 143; one that exits by itself gives its own status.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void HandToUnprivilegedUser(const std::string& path) {
  if (::geteuid() != 0) return;
  auto give = [](const std::filesystem::path& entry) {
    if (::lchown(entry.c_str(), kUnprivilegedId, kUnprivilegedId) != 0)
      throw std::runtime_error("cannot hand " + entry.string() + " to the unprivileged user");
  };
  give(path);
  // The iterator yields only what lies below path, which is why path itself is handed over first.
  // It must be a folder.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) give(entry.path());
}
