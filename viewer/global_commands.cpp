/*
 * Carries out the document commands on WasFile and reports results through the surface and the
 * shell. Opening and closing set Loaded before UpdateControls reads it, and both rebuild the stage
 * and repaint last; saving and exporting make no surface calls. With no document loaded, every
 * command but opening returns at once.
 */
#include <string>

#include "platform/files.h"
#include "platform/path_separators.h"
#include "viewer/global.h"

namespace {

constexpr char kSpritesLabel[] = "精灵数: ";
constexpr char kFramesLabel[] = "帧数: ";

}  // namespace

void TMyGlobal::UpdateControls() {
  if (!surface_) return;
  using enum TSurfaceControl;
  surface_->SetEnabled(SaveMenu, Loaded);
  surface_->SetEnabled(SaveAsMenu, Loaded);
  surface_->SetEnabled(SaveTgaMenu, Loaded);
  surface_->SetEnabled(ExportPaletteMenu, false);
  surface_->SetEnabled(ImportPaletteMenu, false);
  surface_->SetEnabled(CloseFileMenu, Loaded);
  surface_->SetDarkBgChecked(DarkBackground);
  surface_->SetEnabled(WpalMenu, Loaded);
  surface_->SetEnabled(ToolButton2, Loaded);
  surface_->SetEnabled(ToolButton4, Loaded);
  surface_->SetTimerEnabled(Loaded);
}

void TMyGlobal::SetPanels(const std::string& path, int sprites, int frames) {
  if (!surface_) return;
  surface_->SetPanelText(0, path);
  surface_->SetPanelText(1, kSpritesLabel + std::to_string(sprites));
  surface_->SetPanelText(2, kFramesLabel + std::to_string(frames));
}

void TMyGlobal::OpenFile(const std::string& path) {
  const std::string file = NativeSeparators(path);
  // Compared after the separators are converted, so another spelling of them still counts as the
  // open file; it is not read again and the current frame stays.
  if (WasFile.GetLoaded() && WasFile.GetFileName() == file) return;
  try {
    WasFile.LoadFromFile(file);
    CurrentFrame = 0;
  } catch (...) {
    // The window is brought in line with whatever WasFile now holds before the error goes on;
    // CurrentFrame is set back to 0 only after a load that succeeded.
    RefreshAfterOpen();
    throw;
  }
  RefreshAfterOpen();
}

// After a read failure an earlier document may still be loaded; the panels then describe it,
// its own path included.
void TMyGlobal::RefreshAfterOpen() {
  Loaded = WasFile.GetLoaded();
  if (Loaded)
    SetPanels(WasFile.GetFileName(), WasFile.GetSpriteCount(), WasFile.GetFrameCount());
  else
    SetPanels("", 0, 0);
  ComposeStage();
  UpdateControls();
  RepaintNow();
}

void TMyGlobal::SaveFile() {
  if (!WasFile.GetLoaded()) return;
  WasFile.SaveToFile(WasFile.GetFileName());
}

void TMyGlobal::SaveFileAs(const std::string& path) {
  if (!WasFile.GetLoaded()) return;
  const std::string file = NativeSeparators(path);
  const bool exists = shell_ ? shell_->FileExists(file) : ::FileExists(file);
  if (exists) {
    const std::string question = "文件" + file + "已存在" + "\r" + "是否覆盖？";
    // Without a shell an existing file is left as it is: the method returns before writing.
    if (!shell_ || !shell_->AskOkCancel(question, "提示")) return;
  }
  WasFile.SaveToFile(file);
  if (shell_) shell_->ShowMessage("保存完毕！");
}

void TMyGlobal::CloseFile() {
  if (!WasFile.GetLoaded()) return;
  Loaded = false;
  WasFile.Clear();
  SetPanels("", 0, 0);
  UpdateControls();
  ComposeStage();
  RepaintNow();
}

void TMyGlobal::ExportTga() {
  if (!WasFile.GetLoaded()) return;
  WasFile.ExportTga();
  if (shell_) shell_->ShowMessage("TGA图片组导出完毕！");
}
