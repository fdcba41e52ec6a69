#pragma once

#include <QIcon>
#include <QMainWindow>
#include <QTimer>
#include <array>
#include <string>

#include "ui/file_dialog.h"
#include "viewer/surface.h"

class QAction;
class QMenu;
class QMenuBar;
class QPainter;
class QToolBar;
class TStatusBar;

// The main window: menu, toolbar and status bar around the stage, which it paints centred in the
// band between the toolbar and the status bar. Its handlers hand over to MyGlobal, to a dialog or
// to the desktop; MyGlobal drives it back through TMainSurface.
class TForm1 : public QMainWindow, public TMainSurface {
 public:
  explicit TForm1(QWidget* parent = nullptr);

  // Components, in declaration order. Owned by the window.
  QMenuBar* MainMenu1;
  QMenu* F1;
  std::array<QIcon, 6> ImageList1;
  QWidget* CoolBar1;
  QToolBar* ToolBar1;
  QAction* ToolButton1;
  QAction* ToolButton2;
  QAction* ToolButton3;
  QAction* ToolButton4;
  QAction* ToolButton5;
  QAction* ToolButton6;
  TStatusBar* StatusBar1;
  QMenu* V1;
  QMenu* H1;
  QAction* OpenMenu;
  QAction* SaveMenu;
  QAction* SaveAsMenu;
  QAction* SaveTgaMenu;
  QAction* CloseFileMenu;
  QAction* N2;
  QAction* ExportPaletteMenu;
  QAction* ImportPaletteMenu;
  QAction* N4;
  QAction* X1;
  QAction* DarkBgMenu;
  QAction* WpalMenu;
  QAction* BlogE1;
  QAction* Vistel20A1;
  QAction* N5;
  QAction* N6;
  TFileDialog OpenDialog1;
  QTimer Timer1;
  TFileDialog SaveDialog1;

  // Handlers. Qt paints every widget through a back buffer, so creation turns nothing on.
  void FormShow();
  void FormPaint(QPainter& canvas);
  void FormResize();
  void Timer1Timer();
  void OpenMenuClick();
  void SaveMenuClick();
  void SaveAsMenuClick();
  void SaveTgaMenuClick();
  void CloseFileMenuClick();
  void X1Click();
  void DarkBgMenuClick();
  void WpalMenuClick();
  void N6Click();
  void BlogE1Click();
  void Vistel20A1Click();
  void ToolButton1Click();
  void ToolButton2Click();
  void ToolButton4Click();
  void ToolButton6Click();

  // The client area: the window below its menu bar, toolbar and status bar included, in window
  // coordinates.
  QRect ClientRect() const;
  // Where the stage's top-left corner lands, in client coordinates.
  QPoint StageOrigin() const;

  // TMainSurface
  void SetEnabled(TSurfaceControl control, bool enabled) override;
  void SetDarkBgChecked(bool checked) override;
  void SetTimerEnabled(bool enabled) override;
  void SetPanelText(int panel, const std::string& text) override;
  void RepaintNow() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateMenu();
  void CreateCoolBar();
  void Run(void (TForm1::*handler)());
  QAction* ControlAction(TSurfaceControl control) const;

  QWidget* stageArea_;  // the central widget; FormPaint draws on it
};

extern TForm1* Form1;
