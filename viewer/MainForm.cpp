/*
 * Builds the main window and carries calls between Qt and MyGlobal in both directions. User
 * actions, timer ticks, shows, resizes and drops become handler calls made under RunGuarded, and
 * the handlers go on to MyGlobal, a dialog, a web address or a menu item. In return the
 * TMainSurface methods switch actions, the timer and panel texts and force repaints. FormPaint
 * reads the stage from MyGlobal at each paint and keeps no copy, so MyGlobal has to exist before
 * the window is first shown.
 */
#include "viewer/MainForm.h"

#include <QDropEvent>
#include <QFrame>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QRegion>
#include <QToolBar>
#include <QVBoxLayout>

#include "palette/pal.h"
#include "ui/handler_guard.h"
#include "ui/status_bar.h"
#include "viewer/about.h"
#include "viewer/desktop_shell.h"
#include "viewer/global.h"
#include "viewer/main_pictures.h"
#include "viewer/user_guide.h"
#include "viewer/web_addresses.h"

TForm1* Form1 = nullptr;

namespace {

const QColor kFormColor(255, 251, 240);  // cream
constexpr int kStatusBarHeight = 19;
constexpr int kBandMinHeight = 24;
constexpr int kSeparatorWidth = 8;
constexpr int kTimerIntervalMs = 100;  // ten frames a second
// Client area of the design size; the window adds its menu bar on top.
constexpr int kClientWidth = 592;
constexpr int kClientHeight = 328;

constexpr char kOpenFilter[] = "*.was;*.wap;*.tcp|*.was;*.wap;*.tcp|*.*|*.*";
constexpr char kSaveFilter[] = "*.was|*.was|*.wap|*.wap|*.tcp|*.tcp|*.*|*.*";

// Indexes into ImageList1, so the order must match the pictures there. kNoPicture is 6, one past
// the last picture, and must not be used as an index.
enum TPicture {
  kOpenPicture,
  kSavePicture,
  kSaveAsPicture,
  kTunerPicture,
  kWebPicture,
  kAboutPicture,
  kNoPicture
};

// The window's client area, on which FormPaint draws; the top bar lies over it.
class TStageArea : public QWidget {
 public:
  explicit TStageArea(TForm1* form) : QWidget(form), form_(form) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter canvas(this);
    // FormPaint draws in client coordinates, while a widget's painter starts at the widget's own
    // corner. With the area at (0, 22) in the window and ClientRect starting there too, the shift
    // is zero.
    canvas.translate(form_->ClientRect().topLeft() - mapTo(form_, QPoint(0, 0)));
    RunGuarded([&] { form_->FormPaint(canvas); });
  }

 private:
  TForm1* form_;
};

}  // namespace

// The order counts: the pictures come first because both Create methods use them, and stageArea_
// must exist before CreateCoolBar puts the bar on it. Resizing a hidden window only delays its
// resize event until it is shown, when StatusBar1 is there for FormResize.
TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent),
      ImageList1(MakeImageList1()),
      OpenDialog1(TFileDialog::TKind::Open, this),
      SaveDialog1(TFileDialog::TKind::Save, this) {
  setWindowTitle("Vistel 2.0 正式版");
  QFont font("MS Sans Serif");
  font.setPixelSize(11);
  setFont(font);

  CreateMenu();
  stageArea_ = new TStageArea(this);
  setCentralWidget(stageArea_);
  CreateCoolBar();
  // The first panel's 50 lasts only until the first FormResize. The bar has no parent here;
  // setStatusBar takes ownership.
  StatusBar1 = new TStatusBar({50, 80, 80, 50});
  StatusBar1->setFixedHeight(kStatusBarHeight);
  setStatusBar(StatusBar1);

  OpenDialog1.SetFilter(kOpenFilter);
  SaveDialog1.SetFilter(kSaveFilter);
  SaveDialog1.SetDefaultExt("*.was");
  Timer1.setInterval(kTimerIntervalMs);
  connect(&Timer1, &QTimer::timeout, this, [this] { Run(&TForm1::Timer1Timer); });

  setAcceptDrops(true);
  move(276, 203);
  // ClientRect starts below the menu bar, so its height is added: a menu of 22 pixels gives a
  // window 350 high and a client area of 328.
  resize(kClientWidth, kClientHeight + MainMenu1->sizeHint().height());
}

void TForm1::CreateMenu() {
  MainMenu1 = menuBar();
  // Adds one item to menu. A null handler leaves the action unconnected, and an empty shortcut
  // sets none.
  auto item = [this](QMenu* menu, const char* caption, int picture, QKeySequence shortcut,
                     void (TForm1::*handler)()) {
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    if (picture != kNoPicture) action->setIcon(ImageList1[picture]);
    action->setShortcut(shortcut);
    if (handler) connect(action, &QAction::triggered, this, [this, handler] { Run(handler); });
    return action;
  };
  F1 = MainMenu1->addMenu("文件(&F)");
  OpenMenu = item(F1, "打开(&O)...", kOpenPicture, Qt::CTRL | Qt::Key_O, &TForm1::OpenMenuClick);
  SaveMenu = item(F1, "保存(&S)", kSavePicture, Qt::CTRL | Qt::Key_S, &TForm1::SaveMenuClick);
  SaveAsMenu = item(F1, "另存为(&A)...", kSaveAsPicture, {}, &TForm1::SaveAsMenuClick);
  SaveTgaMenu = item(F1, "Save &TGA", kNoPicture, {}, &TForm1::SaveTgaMenuClick);
  N2 = F1->addSeparator();
  ExportPaletteMenu = item(F1, "Export Palette", kNoPicture, {}, nullptr);
  ImportPaletteMenu = item(F1, "Import Palette...", kNoPicture, {}, nullptr);
  N4 = F1->addSeparator();
  CloseFileMenu = item(F1, "关闭文件(&C)", kNoPicture, {}, &TForm1::CloseFileMenuClick);
  X1 = item(F1, "退出程序(&X)", kNoPicture, {}, &TForm1::X1Click);

  V1 = MainMenu1->addMenu("查看(&V)");
  DarkBgMenu = item(V1, "深色背景(&D)", kNoPicture, {}, &TForm1::DarkBgMenuClick);
  DarkBgMenu->setCheckable(true);  // the mark follows MyGlobal, set through the surface
  WpalMenu = item(V1, "神奇调色板(&P)", kTunerPicture, {}, &TForm1::WpalMenuClick);

  H1 = MainMenu1->addMenu("帮助(&H)");
  N6 = item(H1, "使用教程(&T)", kWebPicture, {}, &TForm1::N6Click);
  BlogE1 = item(H1, "Zemba的Blog(&E)", kWebPicture, {}, &TForm1::BlogE1Click);
  N5 = H1->addSeparator();
  Vistel20A1 = item(H1, "关于 Vistel2.0 正式版(&A)", kAboutPicture, {}, &TForm1::Vistel20A1Click);
}

void TForm1::CreateCoolBar() {
  CoolBar1 = new QWidget(stageArea_);
  // The bar lies over the stage that its parent paints; without a filled background the stage
  // would show through.
  CoolBar1->setAutoFillBackground(true);
  QPalette face = CoolBar1->palette();
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  CoolBar1->setPalette(face);

  ToolBar1 = new QToolBar(CoolBar1);
  ToolBar1->setIconSize({16, 16});
  ToolBar1->setMinimumHeight(kBandMinHeight);
  auto button = [this](int picture, const char* hint, void (TForm1::*handler)()) {
    QAction* action = ToolBar1->addAction(ImageList1[picture], QString());
    action->setToolTip(QString::fromUtf8(hint));
    connect(action, &QAction::triggered, this, [this, handler] { Run(handler); });
    return action;
  };
  // A widget in a toolbar is represented by the action that addWidget returns, which is why the
  // separators are kept as QAction pointers too. The toolbar takes ownership of the line.
  auto separator = [this] {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedWidth(kSeparatorWidth);
    return ToolBar1->addWidget(line);
  };
  ToolButton1 = button(kOpenPicture, "打开", &TForm1::ToolButton1Click);
  ToolButton2 = button(kSaveAsPicture, "另存为", &TForm1::ToolButton2Click);
  ToolButton3 = separator();
  ToolButton4 = button(kTunerPicture, "神奇调色板", &TForm1::ToolButton4Click);
  ToolButton5 = separator();
  ToolButton6 = button(kAboutPicture, "关于", &TForm1::ToolButton6Click);

  auto* bottomLine = new QFrame;
  bottomLine->setFrameShape(QFrame::HLine);
  bottomLine->setFrameShadow(QFrame::Sunken);
  auto* band = new QVBoxLayout(CoolBar1);
  band->setContentsMargins(0, 0, 0, 0);
  band->setSpacing(0);
  band->addWidget(ToolBar1);
  band->addWidget(bottomLine);

  auto* client = new QVBoxLayout(stageArea_);
  client->setContentsMargins(0, 0, 0, 0);
  client->addWidget(CoolBar1);
  client->addStretch();
}

void TForm1::FormShow() {
  MyGlobal->UpdateControls();
  MyGlobal->ComposeStage();
}

void TForm1::FormPaint(QPainter& canvas) {
  const TRaster24& stage = MyGlobal->GetStage();
  // The image only wraps the stage's memory, without copying, so the stage must stay in place
  // until the drawing is done. Stride gives the step between rows, and the format puts blue first.
  const QImage image(stage.ScanLine(0), stage.Width(), stage.Height(),
                     static_cast<qsizetype>(stage.Stride()), QImage::Format_BGR888);
  const QRect stageRect(StageOrigin(), image.size());
  // Fills only what the stage leaves free. A client 800 wide with the 640 wide stage at x 80 gets
  // strips of 80 pixels at both sides; a stage that covers the whole client leaves an empty region
  // and no fill.
  for (const QRect& part : QRegion(QRect(QPoint(0, 0), ClientRect().size())) - stageRect)
    canvas.fillRect(part, kFormColor);
  canvas.drawImage(stageRect.topLeft(), image);
}

// A new size moves the centred stage, so the window is repainted whole. The first panel takes the
// client width less 200, for example 392 of 592.
void TForm1::FormResize() {
  StatusBar1->SetPanelWidth(0, ClientRect().width() - 200);
  RepaintNow();
}

void TForm1::Timer1Timer() { MyGlobal->NextFrame(); }

void TForm1::OpenMenuClick() {
  // A cancelled dialog returns false and leaves the current document alone.
  if (OpenDialog1.Execute()) MyGlobal->OpenFile(OpenDialog1.FileName().toStdString());
}

void TForm1::SaveMenuClick() { MyGlobal->SaveFile(); }

void TForm1::SaveAsMenuClick() {
  if (SaveDialog1.Execute()) MyGlobal->SaveFileAs(SaveDialog1.FileName().toStdString());
}

void TForm1::SaveTgaMenuClick() { MyGlobal->ExportTga(); }
void TForm1::CloseFileMenuClick() { MyGlobal->CloseFile(); }
void TForm1::X1Click() { close(); }
// Qt flips a checkable item's mark before this runs; MyGlobal then sets the mark from its own
// state through SetDarkBgChecked. setChecked does not emit triggered, so the call does not come
// back here.
void TForm1::DarkBgMenuClick() { MyGlobal->ToggleDarkBackground(); }

// exec runs an event loop of its own, so Timer1 keeps ticking while the dialog is open.
void TForm1::WpalMenuClick() { PalForm->exec(); }

void TForm1::N6Click() { OpenWebAddress(TutorialAddress()); }
void TForm1::BlogE1Click() { OpenWebAddress(kBlogAddress); }
void TForm1::Vistel20A1Click() { AboutForm->exec(); }

// A disabled item ignores trigger(), so a button whose item is disabled does nothing.
void TForm1::ToolButton1Click() { OpenMenu->trigger(); }
void TForm1::ToolButton2Click() { SaveAsMenu->trigger(); }
void TForm1::ToolButton4Click() { WpalMenu->trigger(); }
void TForm1::ToolButton6Click() { Vistel20A1->trigger(); }

QRect TForm1::ClientRect() const {
  const int top = centralWidget()->y();
  return {0, top, width(), height() - top};
}

// Centres the stage between the toolbar's lower edge and the status bar's upper edge. For a client
// of 592 x 328, a stage of 640 x 480, a toolbar of 27 and a status bar of 19, x is -48 / 2 = -24
// and y is (328 - 480 + 27 - 19) / 2 = -72.
QPoint TForm1::StageOrigin() const {
  const QRect client = ClientRect();
  const TRaster24& stage = MyGlobal->GetStage();
  // Integer division truncates toward zero, so a stage larger than the band is cut equally.
  return {(client.width() - stage.Width()) / 2,
          (client.height() - stage.Height() + CoolBar1->height() - StatusBar1->height()) / 2};
}

// Errors of a handler are reported here, before they could unwind through Qt's dispatch.
void TForm1::Run(void (TForm1::*handler)()) {
  RunGuarded([this, handler] { (this->*handler)(); });
}

// SetEnabled uses the result unchecked, so a control added to TSurfaceControl needs a case here.
// Menu items and their toolbar buttons are separate controls, each switched by its own call.
QAction* TForm1::ControlAction(TSurfaceControl control) const {
  switch (control) {
    case TSurfaceControl::SaveMenu:
      return SaveMenu;
    case TSurfaceControl::SaveAsMenu:
      return SaveAsMenu;
    case TSurfaceControl::SaveTgaMenu:
      return SaveTgaMenu;
    case TSurfaceControl::ExportPaletteMenu:
      return ExportPaletteMenu;
    case TSurfaceControl::ImportPaletteMenu:
      return ImportPaletteMenu;
    case TSurfaceControl::CloseFileMenu:
      return CloseFileMenu;
    case TSurfaceControl::WpalMenu:
      return WpalMenu;
    case TSurfaceControl::ToolButton2:
      return ToolButton2;
    case TSurfaceControl::ToolButton4:
      return ToolButton4;
  }
  return nullptr;
}

void TForm1::SetEnabled(TSurfaceControl control, bool enabled) {
  ControlAction(control)->setEnabled(enabled);
}

void TForm1::SetDarkBgChecked(bool checked) { DarkBgMenu->setChecked(checked); }

// Starting a running QTimer begins its interval anew, so repeated calls closer together than 100
// ms would keep it from ever ticking.
void TForm1::SetTimerEnabled(bool enabled) {
  if (enabled == Timer1.isActive()) return;  // a running timer keeps its phase
  if (enabled)
    Timer1.start();
  else
    Timer1.stop();
}

void TForm1::SetPanelText(int panel, const std::string& text) {
  StatusBar1->SetPanelText(panel, QString::fromStdString(text));
}

// repaint paints before it returns, where update would only queue a paint. It must not be reached
// from FormPaint, which would then recurse.
void TForm1::RepaintNow() { repaint(); }

void TForm1::showEvent(QShowEvent* event) {
  // Spontaneous shows come from the window system, such as a restore after minimizing, and need no
  // refresh.
  if (!event->spontaneous()) Run(&TForm1::FormShow);
  QMainWindow::showEvent(event);
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Run(&TForm1::FormResize);
}

// Without acceptance here Qt delivers no drop. Only the first address counts, and its file type is
// not checked.
void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (!urls.isEmpty() && urls.constFirst().isLocalFile()) event->acceptProposedAction();
}

// A dropped sprite file opens as Open does.
void TForm1::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.constFirst().isLocalFile()) return;
  event->acceptProposedAction();
  const std::string path = urls.constFirst().toLocalFile().toStdString();
  // Run takes only handlers without arguments, so the path goes through RunGuarded directly.
  RunGuarded([&] { MyGlobal->OpenFile(path); });
}
