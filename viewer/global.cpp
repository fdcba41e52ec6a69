#include "viewer/global.h"

#include <algorithm>
#include <cstring>

#include "platform/canvas.h"

TMyGlobal* MyGlobal = nullptr;

namespace {

constexpr int kStageWidth = 640;
constexpr int kStageHeight = 480;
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

TMyGlobal::TMyGlobal()
    : SlotPositions{{{320, 96},
                     {448, 96},
                     {320, 224},
                     {448, 224},
                     {64, 352},
                     {192, 352},
                     {320, 352},
                     {448, 352}}} {
  Stage.SetSize(kStageWidth, kStageHeight);
  ComposeStage();
}

TMyGlobal::~TMyGlobal() = default;

void TMyGlobal::AttachSurface(TMainSurface* surface) { surface_ = surface; }

void TMyGlobal::AttachShell(TShell* shell) { shell_ = shell; }

TRaster24& TMyGlobal::GetStage() { return Stage; }

// The stage is the 32 x 32 tile copied at every multiple of 32. Because that pattern repeats
// every 32 rows, the first band is built from tile copies and every later row is a copy of its
// row in that band: the same pixels for a fraction of the work.
void TMyGlobal::DrawBackground() {
  const TScheme& scheme = DarkBackground ? kDarkScheme : kLightScheme;
  TRaster24 tile(kTileSize, kTileSize);
  TCanvas tileCanvas(tile);
  tileCanvas.FillRect({0, 0, kSquareSize, kSquareSize}, scheme.A);
  tileCanvas.FillRect({kSquareSize, kSquareSize, kTileSize, kTileSize}, scheme.A);
  tileCanvas.FillRect({0, kSquareSize, kSquareSize, kTileSize}, scheme.B);
  tileCanvas.FillRect({kSquareSize, 0, kTileSize, kSquareSize}, scheme.B);

  TCanvas canvas(Stage);
  for (int c = 0; c <= Stage.Width() / kTileSize; ++c) canvas.Draw(kTileSize * c, 0, tile);
  const std::size_t rowBytes = static_cast<std::size_t>(Stage.Width()) * TRaster24::kBytesPerPixel;
  for (int y = kTileSize; y < Stage.Height(); ++y)
    std::memcpy(Stage.ScanLine(y), Stage.ScanLine(y % kTileSize), rowBytes);
}

void TMyGlobal::ComposeStage() {
  DrawBackground();
  TCanvas canvas(Stage);
  canvas.SetPenColor(kGuideColor);
  canvas.MoveTo(0, 0);
  canvas.LineTo(kGuideEnd, 0);
  canvas.LineTo(kGuideEnd, kGuideEnd);
  canvas.LineTo(0, kGuideEnd);
  canvas.LineTo(0, 0);
  if (!WasFile.GetLoaded()) return;

  WasFile.DrawImage(Stage, kPreviewAt.X, kPreviewAt.Y, 0);
  canvas.SetPenColor(kKeyCrossColor);
  canvas.MoveTo(kPreviewAt.X - kKeyCrossArm, kPreviewAt.Y);
  canvas.LineTo(kPreviewAt.X + kKeyCrossArm, kPreviewAt.Y);
  canvas.MoveTo(kPreviewAt.X, kPreviewAt.Y - kKeyCrossArm);
  canvas.LineTo(kPreviewAt.X, kPreviewAt.Y + kKeyCrossArm);

  const int frames = WasFile.GetFrameCount();
  CurrentFrame = CurrentFrame % frames;
  canvas.SetPenColor(kMarkColor);
  const int shown = std::min<int>(WasFile.GetSpriteCount(), SlotPositions.size());
  for (int i = 0; i < shown; ++i) {
    const auto [x, y] = SlotPositions[i];
    canvas.MoveTo(x - kMarkHalfWidth, y - kMarkHalfHeight);
    canvas.LineTo(x + kMarkHalfWidth, y + kMarkHalfHeight);
    canvas.MoveTo(x + kMarkHalfWidth, y - kMarkHalfHeight);
    canvas.LineTo(x - kMarkHalfWidth, y + kMarkHalfHeight);
    WasFile.DrawImage(Stage, x, y, i * frames + CurrentFrame);
  }
}

void TMyGlobal::NextFrame() {
  if (!WasFile.GetLoaded()) return;
  CurrentFrame = (CurrentFrame + 1) % WasFile.GetFrameCount();
  ComposeStage();
  RepaintNow();
}

void TMyGlobal::ToggleDarkBackground() {
  DarkBackground = !DarkBackground;
  ComposeStage();
  if (surface_) surface_->SetDarkBgChecked(DarkBackground);
  RepaintNow();
}

void TMyGlobal::GetPalette(TPalette& Dest) { WasFile.GetPalette(Dest); }

void TMyGlobal::GetOriginalPalette(TPalette& Dest) { WasFile.GetOriginalPalette(Dest); }

void TMyGlobal::SetPalette(TPalette Source) { WasFile.SetPalette(Source); }

void TMyGlobal::RepaintNow() {
  if (surface_) surface_->RepaintNow();
}
