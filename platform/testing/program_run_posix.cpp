/*
 * Starts, awaits and signals programs for tests with fork and execve. StartProgram prepares the
 * arguments and environment in the parent, then redirects outputs and sets limits in the child
 * just before the program replaces it. The child reports a failed open, limit, folder change or
 * exec only by exit status 127, which the test sees through WaitForProgram.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "platform/testing/program_run.h"

namespace {

// This process's environment with the changes made: entries as "NAME=value".
std::vector<std::string> ChangedEnvironment(
    const std::map<std::string, std::optional<std::string>>& changes) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    // Changed names are left out here, so a new value does not stand beside the old one, and a
    // nullopt removes the name.
    if (!changes.contains(text.substr(0, text.find('=')))) entries.push_back(text);
  }
  for (const auto& [name, value] : changes)
    if (value) entries.push_back(name + "=" + *value);
  return entries;
}

// The pointers borrow the storage of texts, which must outlive them unchanged; execve needs the
// null at the end.
std::vector<char*> Pointers(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

TProcess StartProgram(const std::string& program, const TProgramStart& start) {
  if (start.OwnConsoleGroup || start.ConsoleOutputs || !start.CommandLine.empty())
    throw std::logic_error("consoles and command lines are Windows'");
  // All that allocates is done before the fork: in the child of a threaded process, another
  // thread's lock on the heap may stay held for good.
  std::vector<std::string> args{program};
  args.insert(args.end(), start.Args.begin(), start.Args.end());
  const std::vector<std::string> environment = ChangedEnvironment(start.Environment);
  std::vector<char*> argv = Pointers(args), envp = Pointers(environment);
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("cannot start " + program);
  if (child != 0) return child;
  auto redirect = [](const std::string& path, int to) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) ::_exit(127);
    // open gives the lowest free number, which is the target itself if the parent had it closed;
    // closing it then would lose the output.
    if (fd != to) {
      ::dup2(fd, to);
      ::close(fd);
    }
  };
  redirect(start.ErrPath, STDERR_FILENO);
  if (start.OutDescriptor != -1)
    ::dup2(start.OutDescriptor, STDOUT_FILENO);
  else if (start.OutPath.empty())
    ::close(STDOUT_FILENO);
  else
    redirect(start.OutPath, STDOUT_FILENO);
  // With SIGXFSZ ignored, which lasts through execve, a write past the limit fails with EFBIG
  // instead of killing the program.
  if (start.FileSizeLimit) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{*start.FileSizeLimit, *start.FileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
  }
  // Comes after the redirections, so relative output paths start from the test's folder, but a
  // relative program path starts from the new one.
  if (!start.Folder.empty() && ::chdir(start.Folder.c_str()) != 0) ::_exit(127);
  ::execve(program.c_str(), argv.data(), envp.data());
  ::_exit(127);
}

int WaitForProgram(TProcess process) {
  int status = 0;
  if (::waitpid(static_cast<pid_t>(process), &status, 0) < 0)
    throw std::runtime_error("cannot wait for a program");
  // A program ended by SIGTERM (15) gives 143, the same number as one that exits with status 143.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int SignalProgram(TProcess process, TStopSignal signal) {
  // In the order of TStopSignal, whose values index this array.
  const int numbers[] = {SIGINT, SIGTERM, SIGHUP, SIGKILL};
  const int number = numbers[static_cast<int>(signal)];
  if (::kill(static_cast<pid_t>(process), number) != 0)
    throw std::runtime_error("cannot signal a program");
  return number;
}
