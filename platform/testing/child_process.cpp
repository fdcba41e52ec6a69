/*
 * Runs test code in a forked child, so that limits and a change of user do not touch the test
 * process. The child sends the text of its function through a pipe and reports success by its exit
 * status. The parent reads the pipe to its end, then collects the status, and turns anything but a
 * clean exit into an exception.
 */
#include "platform/testing/child_process.h"

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "platform/files.h"
#include "platform/testing/error_message.h"

namespace {

// Tells an exception in the child from status 2, which stands for a failed set-up or write.
constexpr int kChildRaisedOther = 3;

// The groups go first: once setuid has given up root, the process may no longer change them.
bool BecomeUnprivileged() {
  return ::setgroups(0, nullptr) == 0 && ::setgid(kUnprivilegedId) == 0 &&
         ::setuid(kUnprivilegedId) == 0;
}

}  // namespace

std::string ReadToEnd(int fd) {
  std::string text;
  char buffer[4096];
  // The loop stops at the end of the data, when every write end is closed, and also on a read
  // error.
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(got));
  ::close(fd);
  return text;
}

std::string RunInChild(const std::function<std::string()>& f, const TChildOptions& options) {
  int ends[2];
  if (::pipe(ends) != 0) throw std::runtime_error("cannot make a pipe");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("cannot start a child process");
  if (child == 0) {
    ::close(ends[0]);
    // Leaving by _exit skips the exit handlers and stream buffers copied from the parent, which
    // would otherwise run or be flushed twice.
    if (options.Unprivileged && ::geteuid() == 0 && !BecomeUnprivileged()) ::_exit(2);
    if (options.FileSizeLimit) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{*options.FileSizeLimit, *options.FileSizeLimit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
    }
    try {
      const std::string text = f();
      ::_exit(WriteAll(ends[1], text.data(), text.size()) ? 0 : 2);
    } catch (...) {
      ::_exit(kChildRaisedOther);
    }
  }
  ::close(ends[1]);
  // Reading comes before waitpid: a child whose text overfills the pipe blocks until someone
  // reads, and would never exit.
  const std::string text = ReadToEnd(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // The message shows the raw wait status, so exit status 3 reads as 768 on Linux (3 * 256).
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("the child process failed: status " + std::to_string(status));
  return text;
}

std::string MessageInChild(const std::function<void()>& f, const TChildOptions& options) {
  return RunInChild([&] { return MessageOf(f); }, options);
}

void HandToUnprivilegedUser(const std::string& path) {
  if (::geteuid() != 0) return;
  auto give = [](const std::filesystem::path& entry) {
    // lchown changes a symbolic link itself, not the file it points to.
    if (::lchown(entry.c_str(), kUnprivilegedId, kUnprivilegedId) != 0)
      throw std::runtime_error("cannot hand " + entry.string() + " to the unprivileged user");
  };
  give(path);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) give(entry.path());
}
