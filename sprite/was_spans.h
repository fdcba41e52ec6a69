#pragma once

#include <cstdint>
#include <vector>

// A run of visible cells within one row: all opaque (alpha 32) or all partial (alpha 1..31).
struct TWasSpan {
  int32_t Start = 0;
  int32_t Length = 0;
  bool Opaque = false;
};

// The visible runs of every row of one image, left to right and disjoint, built while decoding so
// that drawing skips transparent cells at no cost. Row r owns Spans[RowFirst[r]..RowFirst[r+1]).
struct TWasSpans {
  std::vector<TWasSpan> Spans;
  std::vector<uint32_t> RowFirst;  // Height + 1 entries

  void Reset(int32_t height) {
    Spans.clear();
    RowFirst.assign(1, 0);
    RowFirst.reserve(static_cast<std::size_t>(height) + 1);
  }
  // Adds cells [start, start + length) of the row being built, joining the previous run when it
  // is of the same kind and ends at start.
  void Add(int32_t start, int32_t length, bool opaque) {
    if (Spans.size() > RowFirst.back()) {
      TWasSpan& last = Spans.back();
      if (last.Opaque == opaque && last.Start + last.Length == start) {
        last.Length += length;
        return;
      }
    }
    Spans.push_back({start, length, opaque});
  }
  void EndRow() { RowFirst.push_back(static_cast<uint32_t>(Spans.size())); }
};
