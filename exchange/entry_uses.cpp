/*
 * Counts which palette entries the drawn cells of images use, by coverage or over a whole sprite.
 * DrawingEntries starts from CoverageCountsOf and boils the counts down to one entry for each
 * colour and coverage; CountsOfSets turns that compact form back into counts of 0 or 1. Cells of
 * alpha 0 count nowhere.
 */
#include "exchange/entry_uses.h"

#include <algorithm>

namespace {

// An alpha above kOpaqueAlpha counts as opaque, which keeps it a valid index into TCoverageCounts.
uint8_t CoverageOfCell(const TWasCell& cell) { return std::min(cell.Alpha, kOpaqueAlpha); }

}  // namespace

TCoverageCounts CoverageCountsOf(const TWasImage& image) {
  TCoverageCounts counts{};
  for (const TWasCell& cell : image.Cells)
    if (cell.Alpha != 0) ++counts[CoverageOfCell(cell)][cell.Index];
  return counts;
}

TEntryCounts SpriteEntryCounts(const TWasFile& document) {
  TEntryCounts counts{};
  for (const TWasImage& image : document.GetImages())
    for (const TWasCell& cell : image.Cells)
      if (cell.Alpha != 0) ++counts[cell.Index];
  return counts;
}

TDrawingEntries DrawingEntries(const TWasImage& image, const TPalette& palette) {
  const TCoverageCounts counts = CoverageCountsOf(image);
  TDrawingEntries drawing;
  for (std::size_t coverage = 1; coverage < counts.size(); ++coverage) {
    const TEntryCounts& at = counts[coverage];
    // By colour word, the entry used most so far; entries are visited lowest first.
    std::map<RGB565, std::size_t> most;
    for (std::size_t i = 0; i < at.size(); ++i) {
      if (at[i] == 0) continue;
      const auto [it, added] = most.emplace(palette[i], i);
      // With entries 1 and 5 of one colour, counts 3 and 3 keep 1, while 3 and 4 give 5.
      if (!added && at[i] > at[it->second]) it->second = i;
    }
    if (most.empty()) continue;
    TEntrySet& entries = drawing[static_cast<uint8_t>(coverage)];
    for (const auto& [colour, entry] : most) entries.set(entry);
  }
  return drawing;
}

TCoverageCounts CountsOfSets(const TDrawingEntries& entries) {
  TCoverageCounts counts{};
  for (const auto& [coverage, set] : entries)
    for (std::size_t i = 0; i < set.size(); ++i) counts[coverage][i] = set.test(i) ? 1 : 0;
  return counts;
}
