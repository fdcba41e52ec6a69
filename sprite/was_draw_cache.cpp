#include "sprite/was_draw_cache.h"

#include <cstring>

#include "raster/pixel_word.h"
#include "sprite/was.h"
#include "sprite/was_blend.h"

namespace {

// Bytes all aids may take together: the nine images of a stage at full stage size (640 x 480
// cells at 6 bytes each) three times over. An image larger than this on its own keeps none.
constexpr std::size_t kMaxCacheBytes = std::size_t{48} << 20;

constexpr std::size_t kBytesPerCell = 3;

// Finds each row's visible cells; returns the bytes of each array.
std::size_t LayOutRows(const TWasImage& image, TWasDrawBytes& out) {
  out.Rows.assign(static_cast<std::size_t>(image.Height), {});
  std::size_t offset = 0;
  for (int32_t y = 0; y < image.Height; ++y) {
    const TWasCell* cells = image.Cells.data() + static_cast<std::size_t>(y) * image.Width;
    int32_t first = 0, end = image.Width;
    while (first < end && cells[first].Alpha == 0) ++first;
    while (end > first && cells[end - 1].Alpha == 0) --end;
    out.Rows[y] = {static_cast<uint32_t>(offset), first, end - first};
    offset += kBytesPerCell * static_cast<std::size_t>(end - first);
  }
  return offset;
}

void MakeAlpha(const TWasImage& image, std::size_t size, TWasDrawBytes& out) {
  out.Alpha.resize(size);
  for (int32_t y = 0; y < image.Height; ++y) {
    const TWasDrawRow& row = out.Rows[y];
    const TWasCell* cells =
        image.Cells.data() + static_cast<std::size_t>(y) * image.Width + row.First;
    uint8_t* alpha = out.Alpha.data() + row.Offset;
    for (int32_t x = 0; x < row.Count; ++x, alpha += kBytesPerCell)
      alpha[0] = alpha[1] = alpha[2] = cells[x].Alpha;
  }
}

void MakeColours(const TWasImage& image, const TPalette& palette, TWasDrawBytes& out) {
  // Shifted up, each channel leaves its two low bits for the cell's flags.
  uint32_t colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = PixelWord(ShiftedColor(palette[i]));
  // The flags of each alpha in all three bytes.
  uint32_t flags[256] = {};
  for (int a = 1; a < kOpaqueAlpha; ++a) flags[a] = kPartialFlag * 0x010101u;
  flags[kOpaqueAlpha] = kOpaqueFlag * 0x010101u;
  // Four bytes a cell, the fourth overwritten by the next cell; one byte of slack at the end.
  out.Colour.resize(out.Alpha.size() + 1);
  for (int32_t y = 0; y < image.Height; ++y) {
    const TWasDrawRow& row = out.Rows[y];
    const TWasCell* cells =
        image.Cells.data() + static_cast<std::size_t>(y) * image.Width + row.First;
    uint8_t* colour = out.Colour.data() + row.Offset;
    for (int32_t x = 0; x < row.Count; ++x, colour += kBytesPerCell) {
      const uint32_t bytes = colours[cells[x].Index] | flags[cells[x].Alpha];
      std::memcpy(colour, &bytes, 4);
    }
  }
}

}  // namespace

void TWasDrawCache::Clear() {
  images_.clear();
  bytes_ = 0;
}

const TWasDrawBytes* TWasDrawCache::Get(int32_t number, const TWasImage& image,
                                        const TPalette& palette) {
  auto found = images_.find(number);
  if (found == images_.end()) {
    const std::size_t rowBytes = sizeof(TWasDrawRow) * static_cast<std::size_t>(image.Height);
    if (rowBytes > kMaxCacheBytes) return nullptr;
    TWasDrawBytes made;
    const std::size_t arrayBytes = LayOutRows(image, made);
    const std::size_t size = rowBytes + 2 * arrayBytes;
    if (size > kMaxCacheBytes) return nullptr;
    if (bytes_ + size > kMaxCacheBytes) Clear();
    MakeAlpha(image, arrayBytes, made);
    bytes_ += size;
    found = images_.emplace(number, std::move(made)).first;
  }
  TWasDrawBytes& bytes = found->second;
  if (bytes.PaletteGeneration != generation_) {
    MakeColours(image, palette, bytes);
    bytes.PaletteGeneration = generation_;
  }
  return &bytes;
}
