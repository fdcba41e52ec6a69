#include "viewer/stage.h"

#include <algorithm>
#include <cstring>

#include "raster/canvas.h"

namespace {

constexpr int kTileSize = 32;
constexpr int kSquareSize = kTileSize / 2;

struct TScheme {
  TColor A;
  TColor B;
};
constexpr TScheme kLightScheme{{198, 195, 247}, {247, 243, 247}};
constexpr TScheme kDarkScheme{{16, 16, 66}, {33, 48, 66}};
constexpr TColor kGuideColor{0, 0, 255};
constexpr TColor kKeyCrossColor{0, 255, 0};
constexpr TColor kMarkColor{255, 0, 0};

// The guide square runs from (0, 0) to (kGuideEnd, kGuideEnd), outline only.
constexpr int kGuideEnd = 255;
// Where image 0 is previewed with its key point, under a cross of two lines of 2 x arm pixels.
constexpr TPoint kPreviewAt{130, 161};
constexpr int kKeyCrossArm = 5;
// Half extents of the X mark under each slot.
constexpr int kMarkHalfWidth = 32;
constexpr int kMarkHalfHeight = 16;

}  // namespace

// The stage is the 32 x 32 tile copied at every multiple of 32. Because that pattern repeats
// every 32 rows, the first band is built from tile copies and every later row is a copy of its
// row in that band: the same pixels for a fraction of the work.
void DrawStageBackground(TRaster24& stage, bool dark) {
  const TScheme& scheme = dark ? kDarkScheme : kLightScheme;
  TRaster24 tile(kTileSize, kTileSize);
  TCanvas tileCanvas(tile);
  tileCanvas.FillRect({0, 0, kSquareSize, kSquareSize}, scheme.A);
  tileCanvas.FillRect({kSquareSize, kSquareSize, kTileSize, kTileSize}, scheme.A);
  tileCanvas.FillRect({0, kSquareSize, kSquareSize, kTileSize}, scheme.B);
  tileCanvas.FillRect({kSquareSize, 0, kTileSize, kSquareSize}, scheme.B);

  TCanvas canvas(stage);
  for (int c = 0; c <= stage.Width() / kTileSize; ++c) canvas.Draw(kTileSize * c, 0, tile);
  const std::size_t rowBytes = static_cast<std::size_t>(stage.Width()) * TRaster24::kBytesPerPixel;
  for (int y = kTileSize; y < stage.Height(); ++y)
    std::memcpy(stage.ScanLine(y), stage.ScanLine(y % kTileSize), rowBytes);
}

void DrawStageFigures(const TWasFile& document, int frame, const TSlotPositions& slots,
                      TRaster24& stage) {
  TCanvas canvas(stage);
  canvas.SetPenColor(kGuideColor);
  canvas.MoveTo(0, 0);
  canvas.LineTo(kGuideEnd, 0);
  canvas.LineTo(kGuideEnd, kGuideEnd);
  canvas.LineTo(0, kGuideEnd);
  canvas.LineTo(0, 0);
  if (!document.GetLoaded()) return;

  document.DrawImage(stage, kPreviewAt.X, kPreviewAt.Y, 0);
  canvas.SetPenColor(kKeyCrossColor);
  canvas.MoveTo(kPreviewAt.X - kKeyCrossArm, kPreviewAt.Y);
  canvas.LineTo(kPreviewAt.X + kKeyCrossArm, kPreviewAt.Y);
  canvas.MoveTo(kPreviewAt.X, kPreviewAt.Y - kKeyCrossArm);
  canvas.LineTo(kPreviewAt.X, kPreviewAt.Y + kKeyCrossArm);

  const int frames = document.GetFrameCount();
  canvas.SetPenColor(kMarkColor);
  const int shown = std::min<int>(document.GetSpriteCount(), slots.size());
  for (int i = 0; i < shown; ++i) {
    const auto [x, y] = slots[i];
    canvas.MoveTo(x - kMarkHalfWidth, y - kMarkHalfHeight);
    canvas.LineTo(x + kMarkHalfWidth, y + kMarkHalfHeight);
    canvas.MoveTo(x + kMarkHalfWidth, y - kMarkHalfHeight);
    canvas.LineTo(x - kMarkHalfWidth, y + kMarkHalfHeight);
    document.DrawImage(stage, x, y, i * frames + frame);
  }
}

void RenderStage(const TWasFile& document, int64_t frame, bool dark, TRaster24& stage) {
  DrawStageBackground(stage, dark);
  const int shown = document.GetLoaded() ? static_cast<int>(frame % document.GetFrameCount()) : 0;
  DrawStageFigures(document, shown, kSlotPositions, stage);
}
