#include "exchange/pack_layout.h"

#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <span>

#include "exchange/pack.h"
#include "platform/byte_reader.h"
#include "platform/byte_writer.h"
#include "platform/error.h"
#include "sprite/was_decode.h"
#include "sprite/was_encoder.h"

namespace {

// A run of base's bytes copied as it is: one or more records that overlap there.
struct TKeptBytes {
  std::size_t Start = 0, End = 0;
  std::optional<std::size_t> Placed;  // where it lies in the new file once copied
};

// For every slot whose image is kept, the file offset of its record in base; nullopt for the rest.
std::vector<std::optional<std::size_t>> KeptRecords(
    const std::vector<std::optional<TWasImage>>& images, const TWasFile& base,
    const std::vector<bool>& missing) {
  TByteReader table(base.GetBody());
  const std::size_t paletteStart = 4 + std::size_t{base.GetHeader().HeaderSize};
  std::vector<std::optional<std::size_t>> kept(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const uint32_t offset = table.U32();
    if (images[i] && !missing[i] && SameImage(*images[i], base.GetImages()[i]))
      kept[i] = paletteStart + offset;
  }
  return kept;
}

// Base's file from origin on: where every kept record starts after the palette, as usual, the
// bytes that base holds; otherwise the file made again from the start.
struct TBaseBytes {
  std::vector<uint8_t> Whole;  // only where a record starts inside the palette or before
  std::span<const uint8_t> Bytes;
  std::size_t Origin = 0;  // the file offset of Bytes[0]

  std::span<const uint8_t> At(std::size_t start, std::size_t end) const {
    return Bytes.subspan(start - Origin, end - start);
  }
};

TBaseBytes BaseBytes(const TWasFile& base, const std::vector<std::optional<std::size_t>>& kept) {
  const std::size_t bodyStart = 4 + std::size_t{base.GetHeader().HeaderSize} + sizeof(TPalette);
  if (std::all_of(kept.begin(), kept.end(),
                  [&](const auto& start) { return !start || *start >= bodyStart; }))
    return {{}, base.GetBody(), bodyStart};
  TPalette original;
  base.GetOriginalPalette(original);
  TBaseBytes bytes{EncodeWasHead(base.GetHeader(), base.GetExtraHeader(), original), {}, 0};
  bytes.Whole.insert(bytes.Whole.end(), base.GetBody().begin(), base.GetBody().end());
  bytes.Bytes = bytes.Whole;
  return bytes;
}

// The kept records' extents in file, those that overlap joined into one run, by start.
std::vector<TKeptBytes> KeptRuns(const std::vector<std::optional<std::size_t>>& records,
                                 const TBaseBytes& file) {
  std::map<std::size_t, std::size_t> extents;  // start -> end, each record measured once
  for (const auto& start : records)
    if (start && !extents.count(*start))
      extents[*start] = file.Origin + WasRecordEnd(file.Bytes, *start - file.Origin);
  std::vector<TKeptBytes> runs;
  for (const auto& [start, end] : extents) {
    if (!runs.empty() && start < runs.back().End)
      runs.back().End = std::max(runs.back().End, end);
    else
      runs.push_back({start, end, std::nullopt});
  }
  return runs;
}

// The run that holds the record starting at start.
TKeptBytes& RunHolding(std::vector<TKeptBytes>& runs, std::size_t start) {
  return *std::prev(
      std::upper_bound(runs.begin(), runs.end(), start,
                       [](std::size_t at, const TKeptBytes& run) { return at < run.Start; }));
}

}  // namespace

std::vector<uint8_t> PackedOverBase(std::vector<uint8_t> head,
                                    const std::vector<std::optional<TWasImage>>& images,
                                    const TWasFile& base) {
  std::vector<uint8_t> bytes = std::move(head);
  TByteWriter out(bytes);
  const std::vector<bool> missing = MissingSlots(base);
  const std::vector<std::optional<std::size_t>> kept = KeptRecords(images, base, missing);
  std::size_t same = 0;
  for (std::size_t i = 0; i < images.size(); ++i) same += kept[i] || (!images[i] && missing[i]);
  if (same == images.size()) {
    out.Bytes(base.GetBody());
    return bytes;
  }

  const TBaseBytes file = BaseBytes(base, kept);
  std::vector<TKeptBytes> runs = KeptRuns(kept, file);

  const std::size_t paletteStart = out.Size() - sizeof(TPalette);
  const std::size_t table = out.Size();
  out.Zeros(4 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    if (!images[i]) continue;
    std::size_t record = out.Size();
    if (kept[i]) {
      TKeptBytes& run = RunHolding(runs, *kept[i]);
      if (!run.Placed) {
        run.Placed = out.Size();
        out.Bytes(file.At(run.Start, run.End));
      }
      record = *run.Placed + (*kept[i] - run.Start);
    } else {
      out.Bytes(EncodeWasImage(*images[i]));
    }
    out.U32At(table + 4 * i, static_cast<uint32_t>(record - paletteStart));
    // Offsets are 32-bit and the loader takes files up to 2 GiB.
    if (out.Size() > INT32_MAX) throw Exception("the packed file would be larger than 2 GiB");
  }
  return bytes;
}
