#include "sprite/was_draw.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "raster/pixel_word.h"
#include "sprite/was.h"
#include "sprite/was_blend.h"

namespace {

// The part of an image that lands inside a W x H raster: source columns [sx0, w) and rows
// [sy0, h) go to destination (dx, dy) onward. 64-bit so that far-off points cannot overflow.
struct TClip {
  int64_t dx, dy, sx0, sy0, w, h;
};

bool ClipImage(const TWasImage& img, int32_t X, int32_t Y, int W, int H, TClip& c) {
  c = {int64_t{X} - img.KeyX, int64_t{Y} - img.KeyY, 0, 0, img.Width, img.Height};
  if (W < c.dx || H < c.dy) return false;
  if (W < c.dx + c.w) c.w = W - c.dx;
  if (H < c.dy + c.h) c.h = H - c.dy;
  if (c.dx < 0) {
    c.sx0 = -c.dx;
    c.dx = 0;
  }
  if (c.dy < 0) {
    c.sy0 = -c.dy;
    c.dy = 0;
  }
  return c.sx0 < c.w && c.sy0 < c.h;
}

// The same layout with the low bits filled from the channel's own low bits.
void FilledColours(const TPalette& palette, uint32_t (&colours)[256]) {
  for (int i = 0; i < 256; ++i) colours[i] = PixelWord(FilledColor(palette[i]));
}

// The rule cell by cell over rows [sy0, h) and columns [sx0, w).
void BlendCells(const TWasImage& img, const TClip& c, TRaster24& target, const TPalette& palette) {
  TColor colours[256];
  for (int i = 0; i < 256; ++i) colours[i] = ShiftedColor(palette[i]);
  for (int64_t sy = c.sy0; sy < c.h; ++sy) {
    uint8_t* d = target.ScanLine(static_cast<int>(c.dy + sy - c.sy0)) + 3 * c.dx;
    const TWasCell* cells = img.Cells.data() + sy * img.Width;
    for (int64_t sx = c.sx0; sx < c.w; ++sx, d += 3) {
      const TColor s = colours[cells[sx].Index];
      const int a = cells[sx].Alpha;
      d[0] = BlendChannel(d[0], s.B, a);
      d[1] = BlendChannel(d[1], s.G, a);
      d[2] = BlendChannel(d[2], s.R, a);
    }
  }
}

// Blends the visible part of each of rows [sy0, h) of the image's drawing aid.
void DrawBytes(const TWasDrawBytes& bytes, const TClip& c, TRaster24& target) {
  const TBlendBytes blend = BlendBytesFunction();
  for (int64_t sy = c.sy0; sy < c.h; ++sy) {
    const TWasDrawRow& row = bytes.Rows[sy];
    const int64_t from = std::max<int64_t>(row.First, c.sx0);
    const int64_t to = std::min<int64_t>(int64_t{row.First} + row.Count, c.w);
    if (from >= to) continue;
    uint8_t* d = target.ScanLine(static_cast<int>(c.dy + sy - c.sy0)) + 3 * (c.dx + from - c.sx0);
    const std::size_t at = row.Offset + 3 * static_cast<std::size_t>(from - row.First);
    blend(d, bytes.Colour.data() + at, bytes.Alpha.data() + at,
          3 * static_cast<std::size_t>(to - from));
  }
}

}  // namespace

void DrawCellByCell(const TWasImage& img, const TPalette& palette, TRaster24& target, int32_t X,
                    int32_t Y) {
  TClip c;
  if (ClipImage(img, X, Y, target.Width(), target.Height(), c)) BlendCells(img, c, target, palette);
}

void TWasFile::CheckDrawable(int32_t Number) const {
  if (!Loaded) throw Exception("没加载图片，画什么啊！");
  if (Number < 0 || static_cast<std::size_t>(Number) >= Images.size())
    throw Exception("没有第" + std::to_string(Number) + "张图片，没法画！");
}

void TWasFile::DrawImage(TRaster24& target, int32_t X, int32_t Y, int32_t Number) const {
  DrawImage(target, X, Y, Number, DrawCache);
}

void TWasFile::DrawImage(TRaster24& target, int32_t X, int32_t Y, int32_t Number,
                         TWasDrawCache& cache) const {
  CheckDrawable(Number);
  const TWasImage& img = Images[Number];
  TClip c;
  // Only an image that shows is given a drawing aid.
  if (!ClipImage(img, X, Y, target.Width(), target.Height(), c)) return;
  if (const TWasDrawBytes* bytes = cache.Get(Number, img, Palette))
    DrawBytes(*bytes, c, target);
  else
    BlendCells(img, c, target, Palette);  // what DrawCellByCell does once clipped
}

void TWasFile::DrawImageRGBA(TRaster32& target, int32_t X, int32_t Y, int32_t Number) const {
  CheckDrawable(Number);
  const TWasImage& img = Images[Number];
  TClip c;
  if (!ClipImage(img, X, Y, target.Width(), target.Height(), c)) return;
  uint32_t colours[256];
  FilledColours(Palette, colours);
  // Per alpha: the mask that keeps the colour and sets the alpha byte; 0 for alpha 0.
  uint32_t alphaMasks[kOpaqueAlpha + 1];
  alphaMasks[0] = 0;
  for (uint8_t a = 1; a <= kOpaqueAlpha; ++a)
    alphaMasks[a] = uint32_t{ExportedAlpha(a)} << 24 | 0xFFFFFF;
  for (int64_t sy = c.sy0; sy < c.h; ++sy) {
    uint8_t* d = target.ScanLine(static_cast<int>(c.dy + sy - c.sy0)) + 4 * c.dx;
    const TWasCell* cells = img.Cells.data() + sy * img.Width;
    for (int64_t sx = c.sx0; sx < c.w; ++sx, d += 4) {
      const uint32_t pixel = (colours[cells[sx].Index] | 0xFF000000) & alphaMasks[cells[sx].Alpha];
      std::memcpy(d, &pixel, 4);
    }
  }
}

void DrawFrameRGBA(const TWasFile& document, int32_t number, int32_t keyX, int32_t keyY,
                   TRaster32& frame) {
  frame.Clear();
  document.DrawImageRGBA(frame, keyX, keyY, number);
}
