#include "exchange/entry_uses.h"

#include <map>

TEntryCounts EntryCountsOf(const TWasImage& image) {
  TEntryCounts counts{};
  for (const TWasCell& cell : image.Cells)
    if (cell.Alpha != 0) ++counts[cell.Index];
  return counts;
}

TEntryCounts SpriteEntryCounts(const TWasFile& document) {
  TEntryCounts counts{};
  for (const TWasImage& image : document.GetImages()) {
    const TEntryCounts own = EntryCountsOf(image);
    for (std::size_t i = 0; i < counts.size(); ++i) counts[i] += own[i];
  }
  return counts;
}

TEntrySet DrawingEntries(const TWasImage& image, const TPalette& palette) {
  const TEntryCounts counts = EntryCountsOf(image);
  // By colour word, the entry used most so far; entries are visited lowest first.
  std::map<RGB565, std::size_t> most;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (counts[i] == 0) continue;
    const auto [it, added] = most.emplace(palette[i], i);
    if (!added && counts[i] > counts[it->second]) it->second = i;
  }
  TEntrySet entries;
  for (const auto& [colour, entry] : most) entries.set(entry);
  return entries;
}

TEntryCounts CountsOfSet(const TEntrySet& entries) {
  TEntryCounts counts{};
  for (std::size_t i = 0; i < counts.size(); ++i) counts[i] = entries.test(i) ? 1 : 0;
  return counts;
}
