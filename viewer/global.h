#pragma once

#include <cstdint>
#include <string>

#include "raster/raster.h"
#include "sprite/was.h"
#include "viewer/shell.h"
#include "viewer/stage.h"
#include "viewer/surface.h"

// The viewer's state: the open sprite document and the 640 x 480 stage it is composed on, and
// the document commands. It drives the main window only through its surface, and asks nothing
// of it until one is attached.
class TMyGlobal {
 public:
  TMyGlobal();
  virtual ~TMyGlobal();
  TMyGlobal(const TMyGlobal&) = delete;
  TMyGlobal& operator=(const TMyGlobal&) = delete;

  // The main window and the desktop services; null detaches. Not owned. Until a surface is
  // attached every surface call is skipped; without a shell, see TShell.
  void AttachSurface(TMainSurface* surface);
  void AttachShell(TShell* shell);

  TRaster24& GetStage();
  void DrawBackground();
  void ComposeStage();
  void NextFrame();
  void ToggleDarkBackground();

  void GetPalette(TPalette& Dest);
  void GetOriginalPalette(TPalette& Dest);
  void SetPalette(TPalette Source);

  void UpdateControls();
  // The paths these take are kept, shown and named in messages with the system's own separators
  // (NativeSeparators), however they were spelt.
  // Errors of the load reach the caller unchanged, after the status, stage and controls have
  // been brought up to date.
  void OpenFile(const std::string& path);
  void SaveFile();
  void SaveFileAs(const std::string& path);
  void CloseFile();
  void ExportTga();

  // Read access for tools and tests.
  bool GetLoaded() const { return Loaded; }
  bool GetDarkBackground() const { return DarkBackground; }
  int32_t GetCurrentFrame() const { return CurrentFrame; }
  const TWasFile& GetWasFile() const { return WasFile; }

 private:
  // Status texts, stage, controls and repaint after a load attempt.
  void RefreshAfterOpen();
  void SetPanels(const std::string& path, int sprites, int frames);
  void RepaintNow();

  bool Loaded = false;
  bool DarkBackground = false;
  TRaster24 Stage;
  TWasFile WasFile;
  int32_t CurrentFrame = -1;
  TSlotPositions SlotPositions;

  TMainSurface* surface_ = nullptr;
  TShell* shell_ = nullptr;
};

// The single instance, made at program start before any window.
extern TMyGlobal* MyGlobal;
