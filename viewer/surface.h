#pragma once

#include <string>

// Controls of the main window that the viewer state switches on and off.
enum class TSurfaceControl {
  SaveMenu,
  SaveAsMenu,
  SaveTgaMenu,
  ExportPaletteMenu,
  ImportPaletteMenu,
  CloseFileMenu,
  WpalMenu,
  ToolButton2,
  ToolButton4,
};

// The part of the main window that the viewer state drives. All calls are synchronous.
class TMainSurface {
 public:
  virtual ~TMainSurface() = default;
  virtual void SetEnabled(TSurfaceControl control, bool enabled) = 0;
  // The check mark of DarkBgMenu.
  virtual void SetDarkBgChecked(bool checked) = 0;
  virtual void SetTimerEnabled(bool enabled) = 0;
  // Panel 0, 1 or 2 of StatusBar1.
  virtual void SetPanelText(int panel, const std::string& text) = 0;
  // Invalidates and paints the whole window before returning.
  virtual void RepaintNow() = 0;
};
