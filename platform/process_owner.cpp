/*
 * Tells whether the process that wrote a claim's line or a temporary name still runs. OwnerLine
 * and OwnerToken turn a TProcessOwner into text; OwnerOfLine and TokenOwnerGone take it apart
 * again with Split and NumberOf. An owner counts as gone only on evidence from this host: another
 * host or a malformed token gives false.
 */
#include "platform/process_owner.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

// FNV-1a of the host name: the same host gives the same tag.
std::string HostTag(const std::string& host) {
  uint32_t hash = 2166136261u;
  for (const char c : host) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  // Eight hex digits and the closing zero; kMaxOwnerTokenBytes counts on the eight.
  char tag[9];
  std::snprintf(tag, sizeof tag, "%08x", hash);
  return tag;
}

// Whether a process of id started at start (0: at any time) runs.
bool ProcessRuns(uint64_t id, uint64_t start) {
  const std::optional<uint64_t> started = ProcessStartTime(id);
  // A 0 on either side is an unknown start, so the id alone decides. With both known, 5678 against
  // 5679 means that the id was taken again.
  return started && (start == 0 || *started == 0 || *started == start);
}

std::optional<uint64_t> NumberOf(std::string_view text) {
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so "12x" fails on the end check; a
  // number beyond 64 bits gives an error.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// text split at each separator.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  // With <= a separator at the end still yields a last, empty part: "a b " gives "a", "b" and "",
  // and empty text gives one empty part. The parts point into text and must not outlive its
  // characters.
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t end = std::min(text.find(separator, at), text.size());
    parts.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

// Written for an empty boot, since OwnerOfLine refuses an empty word there.
constexpr char kNoBoot[] = "-";

}  // namespace

TProcessOwner ThisProcess() {
  // Made once a process: a forked child is a process of its own.
  static std::mutex mutex;
  static TProcessOwner owner;
  const std::lock_guard lock(mutex);
  // The initial Id of 0 makes the first call fill the owner in; a forked child finds its parent's
  // id here and fills it in anew.
  if (owner.Id != CurrentProcessId()) {
    owner.Id = CurrentProcessId();
    owner.Start = ProcessStartTime(owner.Id).value_or(0);
    owner.Boot = BootId();
    owner.Host = HostName();
  }
  return owner;
}

bool OnThisHost(const TProcessOwner& owner) { return owner.Host == ThisProcess().Host; }

bool OwnerGone(const TProcessOwner& owner) {
  if (!OnThisHost(owner)) return false;
  const std::string boot = ThisProcess().Boot;
  // A different boot settles it before the id is looked up, as that id may now belong to a new
  // process. If either boot is unknown, the id and start decide.
  if (!owner.Boot.empty() && !boot.empty() && owner.Boot != boot) return true;
  return !ProcessRuns(owner.Id, owner.Start);
}

std::string OwnerLine(const TProcessOwner& owner) {
  return "process " + std::to_string(owner.Id) + " started " + std::to_string(owner.Start) +
         " boot " + (owner.Boot.empty() ? kNoBoot : owner.Boot) + " host " + owner.Host + "\n";
}

std::optional<TProcessOwner> OwnerOfLine(std::string_view text) {
  if (!text.ends_with('\n')) return std::nullopt;
  text.remove_suffix(1);
  const std::vector<std::string_view> words = Split(text, ' ');
  // Exactly eight words, so a host name with a space in it is refused.
  if (words.size() != 8 || words[0] != "process" || words[2] != "started" || words[4] != "boot" ||
      words[6] != "host" || words[5].empty() || words[7].empty())
    return std::nullopt;
  const auto id = NumberOf(words[1]);
  const auto start = NumberOf(words[3]);
  if (!id || !start) return std::nullopt;
  return TProcessOwner{*id, *start, words[5] == kNoBoot ? std::string() : std::string(words[5]),
                       std::string(words[7])};
}

std::string OwnerToken(const TProcessOwner& owner) {
  return std::to_string(owner.Id) + "-" + std::to_string(owner.Start) + "-" + HostTag(owner.Host);
}

bool TokenOwnerGone(std::string_view token) {
  const std::vector<std::string_view> parts = Split(token, '-');
  if (parts.size() != 3 || parts[2] != HostTag(ThisProcess().Host)) return false;
  const auto id = NumberOf(parts[0]);
  const auto start = NumberOf(parts[1]);
  // A token holds no boot, so only the id and the start are compared.
  return id && start && !ProcessRuns(*id, *start);
}
