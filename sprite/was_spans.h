#pragma once

#include <cstdint>
#include <vector>

// A run of visible cells within one row.
struct TWasSpan {
  int32_t Start = 0;
  int32_t Length = 0;
};

// The visible runs of every row of one image, built while decoding so that drawing spends nothing
// on transparent cells: opaque runs (alpha 32) and partial runs (alpha below 32, to be blended)
// in two lists. Row r owns Opaque[OpaqueFirst[r]..OpaqueFirst[r+1]) and likewise Partial; runs
// of one row are disjoint and in column order.
struct TWasSpans {
  std::vector<TWasSpan> Opaque;
  std::vector<TWasSpan> Partial;
  std::vector<uint32_t> OpaqueFirst;   // Height + 1 entries
  std::vector<uint32_t> PartialFirst;  // Height + 1 entries

  // No runs in any of height rows.
  void Clear(int32_t height) {
    Opaque.clear();
    Partial.clear();
    OpaqueFirst.assign(static_cast<std::size_t>(height) + 1, 0);
    PartialFirst.assign(static_cast<std::size_t>(height) + 1, 0);
  }
};
