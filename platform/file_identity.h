#pragma once

#include <compare>
#include <cstdint>
#include <string>

// What one file or folder is, whatever path leads to it: two paths give equal identities exactly
// when they name the same file (through links too).
struct TFileIdentity {
  uint64_t Device = 0;
  uint64_t Node = 0;
  auto operator<=>(const TFileIdentity&) const = default;
};

// The identity of what path names, links followed. Returns 0, or the system's error number when
// path cannot be followed.
int IdentityOf(const std::string& path, TFileIdentity& identity);
