#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "sprite/was.h"
#include "sprite/was_blend.h"

// Pixels are stored as one 32-bit word whose low byte is blue.
static_assert(std::endian::native == std::endian::little);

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

// d + (s - d) * a / 32, the division truncating toward zero.
inline uint8_t Blend(int d, int s, int a) {
  const int t = (s - d) * a;
  return static_cast<uint8_t>(d + ((t + ((t >> 31) & 31)) >> 5));
}

void DrawOpaque(uint8_t* d, const TWasCell* s, int64_t n, const uint32_t (&colours)[256]) {
  // Wide stores that spill into the following pixels of the run, which are written next.
  int64_t i = 0;
  for (; i + 2 < n; i += 2, d += 6) {
    const uint64_t pair = colours[s[i].Index] | uint64_t{colours[s[i + 1].Index]} << 24;
    std::memcpy(d, &pair, 8);
  }
  for (; i + 1 < n; ++i, d += 3) std::memcpy(d, &colours[s[i].Index], 4);
  const uint32_t last = colours[s[n - 1].Index];
  d[0] = static_cast<uint8_t>(last);
  d[1] = static_cast<uint8_t>(last >> 8);
  d[2] = static_cast<uint8_t>(last >> 16);
}

inline void BlendPixel(uint8_t* d, uint32_t colour, int a) {
  d[0] = Blend(d[0], static_cast<int>(colour & 0xFF), a);
  d[1] = Blend(d[1], static_cast<int>((colour >> 8) & 0xFF), a);
  d[2] = Blend(d[2], static_cast<int>(colour >> 16), a);
}

#if defined(__SSE2__)
// The same blend on the three channels at once. The pixel is read and written as 2 + 1 bytes, so
// that no access overlaps a neighbour's, which would stall the next read.
inline void BlendPixelWide(uint8_t* d, uint32_t colour, int a) {
  const __m128i zero = _mm_setzero_si128();
  uint16_t low;
  std::memcpy(&low, d, 2);
  const int bytes = low | d[2] << 16;
  const __m128i dst = _mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero);
  const __m128i src = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(colour)), zero);
  __m128i t = _mm_mullo_epi16(_mm_sub_epi16(src, dst), _mm_set1_epi16(static_cast<short>(a)));
  t = _mm_add_epi16(t, _mm_and_si128(_mm_srai_epi16(t, 15), _mm_set1_epi16(31)));
  const __m128i result = _mm_packus_epi16(_mm_add_epi16(dst, _mm_srai_epi16(t, 5)), zero);
  const auto out = static_cast<uint32_t>(_mm_cvtsi128_si32(result));
  low = static_cast<uint16_t>(out);
  std::memcpy(d, &low, 2);
  d[2] = static_cast<uint8_t>(out >> 16);
}
#else
inline void BlendPixelWide(uint8_t* d, uint32_t colour, int a) { BlendPixel(d, colour, a); }
#endif

void DrawPartial(uint8_t* d, const TWasCell* s, int64_t n, const uint32_t (&colours)[256]) {
  for (int64_t i = 0; i < n; ++i, d += 3) BlendPixelWide(d, colours[s[i].Index], s[i].Alpha);
}

// Calls draw(from, count) for the part of each run of row sy that lies in columns [sx0, w);
// Clipped is false when no run can reach outside them.
template <bool Clipped, typename Draw>
inline void ForEachRun(const std::vector<TWasSpan>& spans, const std::vector<uint32_t>& first,
                       int64_t sy, const TClip& c, Draw&& draw) {
  for (uint32_t k = first[sy], end = first[sy + 1]; k < end; ++k) {
    if constexpr (Clipped) {
      const int64_t from = std::max<int64_t>(spans[k].Start, c.sx0);
      const int64_t to = std::min<int64_t>(int64_t{spans[k].Start} + spans[k].Length, c.w);
      if (from < to) draw(from, to - from);
    } else {
      draw(spans[k].Start, spans[k].Length);
    }
  }
}

// Draws rows [sy0, h) of img; runs are disjoint, so the two lists may be drawn one after the
// other.
template <bool Clipped>
void DrawRows(const TWasImage& img, const TWasSpans& spans, const TClip& c, TRaster24& target,
              const uint32_t (&colours)[256]) {
  for (int64_t sy = c.sy0; sy < c.h; ++sy) {
    // Destination of source column sx is row + 3 * (sx - sx0).
    uint8_t* row = target.ScanLine(static_cast<int>(c.dy + sy - c.sy0)) + 3 * c.dx;
    const TWasCell* cells = img.Cells.data() + sy * img.Width;
    ForEachRun<Clipped>(spans.Opaque, spans.OpaqueFirst, sy, c, [&](int64_t from, int64_t n) {
      DrawOpaque(row + 3 * (from - c.sx0), cells + from, n, colours);
    });
    ForEachRun<Clipped>(spans.Partial, spans.PartialFirst, sy, c, [&](int64_t from, int64_t n) {
      DrawPartial(row + 3 * (from - c.sx0), cells + from, n, colours);
    });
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
  if (!ClipImage(img, X, Y, target.Width(), target.Height(), c)) return;
  if (const TWasDrawBytes* bytes = cache.Get(Number, img, Palette)) {
    DrawBytes(*bytes, c, target);
    return;
  }
  // An image too large for a drawing aid is drawn run by run.
  uint32_t colours[256];
  ShiftedColours(Palette, colours);
  if (c.sx0 == 0 && c.w == img.Width)
    DrawRows<false>(img, Spans[Number], c, target, colours);
  else
    DrawRows<true>(img, Spans[Number], c, target, colours);
}

void TWasFile::DrawImageRGBA(TRaster32& target, int32_t X, int32_t Y, int32_t Number) const {
  CheckDrawable(Number);
  const TWasImage& img = Images[Number];
  TClip c;
  if (!ClipImage(img, X, Y, target.Width(), target.Height(), c)) return;
  uint32_t colours[256];
  FilledColours(Palette, colours);
  // Per alpha: the mask that keeps the colour and sets the alpha byte; 0 for alpha 0.
  uint32_t alphaMasks[33];
  alphaMasks[0] = 0;
  for (uint32_t a = 1; a <= 32; ++a) alphaMasks[a] = (a == 32 ? 255 : a * 8) << 24 | 0xFFFFFF;
  for (int64_t sy = c.sy0; sy < c.h; ++sy) {
    uint8_t* d = target.ScanLine(static_cast<int>(c.dy + sy - c.sy0)) + 4 * c.dx;
    const TWasCell* cells = img.Cells.data() + sy * img.Width;
    for (int64_t sx = c.sx0; sx < c.w; ++sx, d += 4) {
      const uint32_t pixel = (colours[cells[sx].Index] | 0xFF000000) & alphaMasks[cells[sx].Alpha];
      std::memcpy(d, &pixel, 4);
    }
  }
}
