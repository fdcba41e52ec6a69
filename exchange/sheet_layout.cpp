#include "exchange/sheet_layout.h"

#include <algorithm>

#include "exchange/frames.h"

TSheetRect CellSource(const TWasFile& document, int number, bool trim) {
  const TWasHeader& header = document.GetHeader();
  if (!trim) return {0, 0, header.Width, header.Height};
  const TWasImage& image = document.GetImages()[number];
  // The image's top-left corner in the frame, as RenderFrame places it.
  const int64_t left = int64_t{header.KeyX} - image.KeyX;
  const int64_t top = int64_t{header.KeyY} - image.KeyY;
  const int64_t x0 = std::max<int64_t>(0, -left);
  const int64_t x1 = std::min<int64_t>(image.Width, header.Width - left);
  const int64_t y0 = std::max<int64_t>(0, -top);
  const int64_t y1 = std::min<int64_t>(image.Height, header.Height - top);
  int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = -1, maxY = -1;
  for (int64_t y = y0; y < y1; ++y) {
    const TWasCell* row = image.Cells.data() + y * image.Width;
    for (int64_t x = x0; x < x1; ++x) {
      if (row[x].Alpha == 0) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = y;
    }
  }
  if (maxY < 0) return {0, 0, 1, 1};
  return {left + minX, top + minY, maxX - minX + 1, maxY - minY + 1};
}

TSheetLayout LayOutSheet(int frameWidth, int frameHeight, int frames,
                         const std::vector<TSheetRect>& sources, int scale, int padding) {
  TSheetLayout layout;
  layout.FrameWidth = frameWidth;
  layout.FrameHeight = frameHeight;
  layout.Scale = scale;
  const TSheetRect whole{0, 0, frameWidth, frameHeight};
  const int sprites = frames > 0 ? static_cast<int>(sources.size()) / frames : 0;
  layout.Cells.reserve(sources.size());
  int64_t top = 0;
  for (int s = 0; s < sprites; ++s) {
    TSheetRow row{top, 0, s * frames, frames};
    int64_t x = 0;
    for (int f = 0; f < frames; ++f) {
      const TSheetRect& source = sources[row.First + f];
      const TSheetRect sheet{x, top, source.W * scale, source.H * scale};
      layout.Cells.push_back({sheet, source, source != whole});
      x += sheet.W + padding;
      row.Height = std::max(row.Height, sheet.H);
    }
    layout.Width = std::max(layout.Width, x - padding);
    layout.Rows.push_back(row);
    top += row.Height + padding;
  }
  layout.Height = sprites > 0 ? top - padding : 0;
  CheckOutputSize(layout.Width, layout.Height, "the sheet");
  return layout;
}

TSheetLayout LayOutSheet(const TWasFile& document, bool trim, int scale, int padding) {
  const TWasHeader& header = document.GetHeader();
  CheckOutputSize(header.Width, header.Height, "the common frame");
  std::vector<TSheetRect> sources;
  const int count = static_cast<int>(document.GetImages().size());
  sources.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) sources.push_back(CellSource(document, i, trim));
  return LayOutSheet(header.Width, header.Height, document.GetFrameCount(), sources, scale,
                     padding);
}
