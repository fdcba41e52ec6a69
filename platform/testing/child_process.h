#pragma once

#include <sys/resource.h>

#include <functional>
#include <optional>
#include <string>

// The user that tests run as when a check depends on permission bits, which root passes by.
inline constexpr unsigned kUnprivilegedId = 65534;

struct TChildOptions {
  // Writes past this many bytes of a file fail with EFBIG.
  std::optional<rlim_t> FileSizeLimit = std::nullopt;
  // Run as kUnprivilegedId when the tests run as root.
  bool Unprivileged = false;
};

// Runs f in a child process and returns the text it returns. A child that ends any other way
// raises std::runtime_error here.
std::string RunInChild(const std::function<std::string()>& f, const TChildOptions& options = {});

// Runs f in a child process and returns the message of the Exception it raises, or "" if it
// raises none.
std::string MessageInChild(const std::function<void()>& f, const TChildOptions& options = {});

// Everything read from descriptor fd until its end; fd is closed.
std::string ReadToEnd(int fd);

// Gives path and everything below it to kUnprivilegedId when the tests run as root.
void HandToUnprivilegedUser(const std::string& path);
