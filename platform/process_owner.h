#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A process as the files it writes name it, so that a later run can tell whether it still runs.
struct TProcessOwner {
  uint64_t Id = 0;     // the process id
  uint64_t Start = 0;  // when it started, in the system's own units; 0 where unknown
  std::string Boot;    // the boot it runs in; empty where the system has no boot id
  std::string Host;    // the host name
  friend bool operator==(const TProcessOwner&, const TProcessOwner&) = default;
};

// This process.
TProcessOwner ThisProcess();

// Whether owner runs on this host.
bool OnThisHost(const TProcessOwner& owner);

// Whether owner has ended: a process of this host that no longer runs (no process of its id
// started at its time) or ran in an earlier boot. Never for one of another host, which this
// process cannot see.
bool OwnerGone(const TProcessOwner& owner);

// The owner as the one line a claim holds ("process 1234 started 5678 boot B host H"), and back;
// nullopt for text that holds no such line.
std::string OwnerLine(const TProcessOwner& owner);
std::optional<TProcessOwner> OwnerOfLine(std::string_view text);

// The owner as a temporary file's name holds it: its id, its start and a tag of its host
// ("1234-5678-1a2b3c4d"); at most kMaxOwnerTokenBytes.
std::string OwnerToken(const TProcessOwner& owner);
inline constexpr std::size_t kMaxOwnerTokenBytes = 20 + 1 + 20 + 1 + 8;

// Whether token names a process of this host that has ended; false for text that is no token.
bool TokenOwnerGone(std::string_view token);

// The system's part.
uint64_t CurrentProcessId();
// When process id started, in the system's units (0 where it does not say); nullopt where no
// process has that id.
std::optional<uint64_t> ProcessStartTime(uint64_t id);
// The boot's id; empty where the system has none.
std::string BootId();
std::string HostName();
