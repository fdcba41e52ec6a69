#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The user that tests run as when a check depends on permission bits, which root passes by.
inline constexpr unsigned kUnprivilegedId = 65534;

struct TChildOptions {
  // Writes past this many bytes of a file fail with EFBIG.
  std::optional<std::uint64_t> FileSizeLimit = std::nullopt;
  // Allocations that would take the address space past this many bytes fail.
  std::optional<std::uint64_t> AddressSpaceLimit = std::nullopt;
  // Run as kUnprivilegedId when the tests run as root.
  bool Unprivileged = false;
};

// Runs f in a child process and returns the text it returns. A child that ends any other way
// raises std::runtime_error here. Where the system cannot fork (SKIP_WITHOUT(ChildProcesses)), f
// runs in this process, as the one user there is; a limit (SKIP_WITHOUT(ResourceLimits)) then
// raises std::logic_error.
std::string RunInChild(const std::function<std::string()>& f, const TChildOptions& options = {});

// Runs f in a child process and returns the message of the Exception it raises, or "" if it
// raises none.
std::string MessageInChild(const std::function<void()>& f, const TChildOptions& options = {});

// Runs f in a child process that then exits with status 0, and returns its exit status, or 128
// + the signal that ended it (SKIP_WITHOUT(ChildProcesses); elsewhere std::logic_error).
int ExitStatusInChild(const std::function<void()>& f);

// Gives path and everything below it to kUnprivilegedId when the tests run as root.
void HandToUnprivilegedUser(const std::string& path);
