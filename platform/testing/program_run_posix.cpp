#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "platform/testing/program_run.h"

TProcess StartProgram(const std::string& program, const TProgramStart& start) {
  if (start.OwnConsoleGroup || start.ConsoleOutputs || !start.CommandLine.empty())
    throw std::logic_error("consoles and command lines are Windows'");
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : start.Args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("cannot start " + program);
  if (child != 0) return child;
  auto redirect = [](const std::string& path, int to) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) ::_exit(127);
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
  if (start.FileSizeLimit) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{*start.FileSizeLimit, *start.FileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
  }
  if (!start.Folder.empty() && ::chdir(start.Folder.c_str()) != 0) ::_exit(127);
  ::execv(program.c_str(), argv.data());
  ::_exit(127);
}

int WaitForProgram(TProcess process) {
  int status = 0;
  if (::waitpid(static_cast<pid_t>(process), &status, 0) < 0)
    throw std::runtime_error("cannot wait for a program");
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int SignalProgram(TProcess process, TStopSignal signal) {
  const int numbers[] = {SIGINT, SIGTERM, SIGHUP, SIGKILL};
  const int number = numbers[static_cast<int>(signal)];
  if (::kill(static_cast<pid_t>(process), number) != 0)
    throw std::runtime_error("cannot signal a program");
  return number;
}
