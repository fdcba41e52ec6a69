#include "tools/wastool/frame_order.h"

#include <algorithm>
#include <cctype>

namespace {

// A name cut into runs of digits and runs of other characters, alternately, starting with
// the other characters (empty when the name starts with a digit).
std::vector<std::string> Runs(const std::string& name) {
  std::vector<std::string> runs(1);
  for (const char c : name) {
    const bool digit = std::isdigit(static_cast<unsigned char>(c)) != 0;
    if (digit != (runs.size() % 2 == 0)) runs.emplace_back();
    runs.back() += c;
  }
  return runs;
}

bool IsNumber(std::size_t run) { return run % 2 == 1; }

// Compares the numbers of two names of the same runs, as numbers: shorter first, then by text.
bool NumericallyBefore(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (std::size_t i = 1; i < a.size(); i += 2) {
    const auto key = [](const std::string& s) {
      const std::size_t start = std::min(s.find_first_not_of('0'), s.size());
      return std::pair(s.size() - start, s.substr(start));
    };
    if (key(a[i]) != key(b[i])) return key(a[i]) < key(b[i]);
  }
  return false;
}

}  // namespace

std::optional<std::string> ShellOrderWarning(const std::vector<std::string>& files) {
  std::vector<std::vector<std::string>> names;
  for (const std::string& file : files) names.push_back(Runs(file));
  bool unpadded = false;
  for (std::size_t i = 1; i < names.size(); ++i) {
    if (names[i].size() != names[0].size()) return std::nullopt;
    for (std::size_t run = 0; run < names[0].size(); ++run) {
      if (!IsNumber(run) && names[i][run] != names[0][run]) return std::nullopt;
      if (IsNumber(run) && names[i][run].size() != names[0][run].size()) unpadded = true;
    }
  }
  if (!unpadded) return std::nullopt;
  for (std::size_t i = 1; i < names.size(); ++i)
    if (NumericallyBefore(names[i], names[i - 1]))
      return "frames are taken in the order given, and \"" + files[i - 1] + "\" comes before \"" +
             files[i] +
             "\": a wildcard sorts numbers without leading zeros as text; give the files in "
             "their numbers' order, or name them with zero-padded numbers";
  return std::nullopt;
}
