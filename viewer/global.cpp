/*
 * Keeps the composed stage in memory and asks the attached surface to repaint it. A new frame or
 * scheme redraws the whole stage, background first and figures over it, before the repaint. A
 * palette change goes to the document alone and shows at the next composition.
 */
#include "viewer/global.h"

TMyGlobal* MyGlobal = nullptr;

TMyGlobal::TMyGlobal() : SlotPositions(kSlotPositions) {
  Stage.SetSize(kStageWidth, kStageHeight);
  ComposeStage();
}

TMyGlobal::~TMyGlobal() = default;

void TMyGlobal::AttachSurface(TMainSurface* surface) { surface_ = surface; }

void TMyGlobal::AttachShell(TShell* shell) { shell_ = shell; }

TRaster24& TMyGlobal::GetStage() { return Stage; }

void TMyGlobal::DrawBackground() { DrawStageBackground(Stage, DarkBackground); }

void TMyGlobal::ComposeStage() {
  DrawBackground();
  // DrawStageFigures needs a frame below the frame count, so a frame 7 of 5 becomes 2. Without a
  // document there is no count to divide by.
  if (WasFile.GetLoaded()) CurrentFrame = CurrentFrame % WasFile.GetFrameCount();
  DrawStageFigures(WasFile, CurrentFrame, SlotPositions, Stage);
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
