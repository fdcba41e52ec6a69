#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/process_owner.h"

namespace {

// The whole of a small file of the system's, or "" where it cannot be read.
std::string SystemText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

uint64_t CurrentProcessId() { return static_cast<uint64_t>(::getpid()); }

std::optional<uint64_t> ProcessStartTime(uint64_t id) {
  // Linux: field 22 of /proc/ID/stat, the clock ticks from the boot to the start; it follows the
  // command's name in parentheses, which may hold anything.
  const std::string stat = SystemText("/proc/" + std::to_string(id) + "/stat");
  const std::size_t nameEnd = stat.rfind(')');
  if (nameEnd != std::string::npos) {
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string field;
    for (int n = 3; n <= 22 && fields >> field; ++n)
      if (n == 22) return std::stoull(field);
    return 0;
  }
  // Elsewhere the id alone: a process that exists, whoever's it is.
  if (id > static_cast<uint64_t>(INT_MAX)) return std::nullopt;
  if (::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM) return 0;
  return std::nullopt;
}

std::string BootId() {
  std::string id = SystemText("/proc/sys/kernel/random/boot_id");
  while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
  return id;
}

std::string HostName() {
  char name[256] = "";
  if (::gethostname(name, sizeof name - 1) != 0) return "unknown";
  return name;
}
