#include "thumbnail/thumbnail.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/error.h"
#include "raster/box.h"
#include "raster/pixel_word.h"
#include "sprite/drawn_cells.h"
#include "sprite/rgb565.h"
#include "sprite/was.h"
#include "sprite/was_reader.h"

namespace {

// What a thumbnail is made from: the drawn box of an image and the margin round it, row by row
// as the TGA export's pixel words.
class TCrop {
 public:
  TCrop(const TWasImage& image, const TBox& drawn, const TPalette& palette)
      : image_(image),
        drawn_(drawn),
        margin_(ThumbnailMargin(std::max(drawn.Width, drawn.Height))) {
    for (std::size_t i = 0; i < palette.size(); ++i)
      colours_[i] = PixelWord(FilledColor(palette[i]));
    for (uint8_t a = 0; a <= kOpaqueAlpha; ++a) alphas_[a] = uint32_t{ExportedAlpha(a)} << 24;
  }

  int64_t Width() const { return drawn_.Width + 2 * margin_; }
  int64_t Height() const { return drawn_.Height + 2 * margin_; }
  // Whether row y lies in the margin, every pixel 0.
  bool Blank(int64_t y) const { return y < margin_ || y >= margin_ + drawn_.Height; }

  // Writes the Width() pixel words of row y to row.
  void Row(int64_t y, uint32_t* row) const {
    std::fill(row, row + Width(), 0);
    if (Blank(y)) return;
    const TWasCell* cells =
        image_.Cells.data() + (drawn_.Y + y - margin_) * image_.Width + drawn_.X;
    for (int64_t x = 0; x < drawn_.Width; ++x)
      if (cells[x].Alpha != 0)
        row[margin_ + x] = colours_[cells[x].Index] | alphas_[cells[x].Alpha];
  }

 private:
  const TWasImage& image_;
  TBox drawn_;
  int64_t margin_;
  std::array<uint32_t, 256> colours_;
  std::array<uint32_t, kOpaqueAlpha + 1> alphas_;
};

void Enlarge(const TCrop& crop, int factor, TRaster32& out) {
  const auto width = static_cast<int>(crop.Width()), height = static_cast<int>(crop.Height());
  out.SetSize(width * factor, height * factor);
  std::vector<uint32_t> row(static_cast<std::size_t>(width));
  const std::size_t rowBytes = 4 * static_cast<std::size_t>(out.Width());
  for (int y = 0; y < height; ++y) {
    crop.Row(y, row.data());
    uint8_t* first = out.ScanLine(y * factor);
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < factor; ++k) std::memcpy(first + 4 * (x * factor + k), &row[x], 4);
    for (int k = 1; k < factor; ++k) std::memcpy(out.ScanLine(y * factor + k), first, rowBytes);
  }
}

// Per thumbnail pixel: blue, green and red times alpha, and alpha, each summed over the picture's
// pixels weighted by the area of each that the thumbnail pixel covers.
using TSums = std::array<uint64_t, 4>;

// Writes a row of thumbnail pixels from their sums over an area of area units each.
void WriteAverages(const std::vector<TSums>& sums, uint64_t area, uint8_t* out) {
  for (const TSums& s : sums) {
    const uint64_t alpha = (2 * s[3] + area) / (2 * area);
    if (alpha == 0) {
      std::memset(out, 0, 4);
    } else {
      for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>((2 * s[c] + s[3]) / (2 * s[3]));
      out[3] = static_cast<uint8_t>(alpha);
    }
    out += 4;
  }
}

// Reduces the picture to fit.Width x fit.Height by area averaging, one picture row at a time. A
// picture pixel spans fit.Width units across and a thumbnail pixel the picture's width, so that
// the edges of both fall on whole units; the same down. Each picture pixel so meets at most two
// thumbnail columns and two thumbnail rows.
void Reduce(const TCrop& crop, const TThumbnailFit& fit, TRaster32& out) {
  const int64_t width = crop.Width(), height = crop.Height();
  const int64_t w = fit.Width, h = fit.Height;
  out.SetSize(fit.Width, fit.Height);
  std::vector<uint32_t> row(static_cast<std::size_t>(width));
  std::vector<TSums> rowSums(static_cast<std::size_t>(w)), sums(rowSums.size());
  int64_t ty = 0;
  for (int64_t sy = 0; sy < height; ++sy) {
    std::fill(rowSums.begin(), rowSums.end(), TSums{});
    if (!crop.Blank(sy)) {
      crop.Row(sy, row.data());
      for (int64_t sx = 0; sx < width; ++sx) {
        const uint32_t p = row[static_cast<std::size_t>(sx)];
        if (p == 0) continue;
        const uint64_t a = AlphaOf(p);
        const TSums weighted = {BlueOf(p) * a, GreenOf(p) * a, RedOf(p) * a, a};
        const int64_t x0 = sx * w, tx = x0 / width;
        const int64_t inFirst = std::min(w, (tx + 1) * width - x0);
        for (int c = 0; c < 4; ++c) {
          rowSums[tx][c] += static_cast<uint64_t>(inFirst) * weighted[c];
          if (inFirst < w) rowSums[tx + 1][c] += static_cast<uint64_t>(w - inFirst) * weighted[c];
        }
      }
    }
    for (int64_t y0 = sy * h, y1 = y0 + h; y0 < y1;) {
      const int64_t end = std::min(y1, (ty + 1) * height);
      const auto share = static_cast<uint64_t>(end - y0);
      for (std::size_t tx = 0; tx < sums.size(); ++tx)
        for (int c = 0; c < 4; ++c) sums[tx][c] += share * rowSums[tx][c];
      if (end == (ty + 1) * height) {
        WriteAverages(sums, static_cast<uint64_t>(width * height),
                      out.ScanLine(static_cast<int>(ty)));
        std::fill(sums.begin(), sums.end(), TSums{});
        ++ty;
      }
      y0 = end;
    }
  }
}

}  // namespace

TThumbnailFit FitThumbnail(int64_t width, int64_t height, int size) {
  const int64_t longer = std::max(width, height);
  if (longer <= size) {
    const auto factor = static_cast<int>(size / longer);
    return {static_cast<int>(width * factor), static_cast<int>(height * factor), factor};
  }
  const auto fitted = [&](int64_t side) {
    return static_cast<int>(std::max<int64_t>(1, (side * size + longer / 2) / longer));
  };
  return {fitted(width), fitted(height), 0};
}

TRaster32 SpriteThumbnail(std::span<const uint8_t> bytes, int size) {
  if (size < 1 || size > kMaxThumbnailSize)
    throw Exception("a thumbnail's size must be 1 to " + std::to_string(kMaxThumbnailSize));
  TWasImageReader reader(bytes);
  TWasImage image;
  for (std::size_t i = 0; i < reader.ImageCount(); ++i) {
    reader.Decode(i, image);
    const TBox drawn = DrawnCells(image, reader.Header());
    if (drawn.Empty()) continue;
    const TCrop crop(image, drawn, reader.Palette());
    const TThumbnailFit fit = FitThumbnail(crop.Width(), crop.Height(), size);
    TRaster32 thumbnail;
    if (fit.Enlarge > 0)
      Enlarge(crop, fit.Enlarge, thumbnail);
    else
      Reduce(crop, fit, thumbnail);
    return thumbnail;
  }
  throw Exception("no image of the file has a drawn pixel");
}
