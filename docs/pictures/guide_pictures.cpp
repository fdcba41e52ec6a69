// Takes the pictures of the user guide from the program's own windows, framed by the window
// manager, as a user sees them:
//   guide_pictures OUT_DIR SPRITE NOT_A_SPRITE
// The windows start up as the program starts them; every step then works them through their
// menus, buttons and lists, and each picture is the screen's pixels inside a window's frame.
// Runs on a display with a window manager (scripts/with-window-manager.sh).
//   guide_pictures --edit IN.png OUT.png
// paints a small star on an unpacked frame, in colours taken from the frame itself, standing in
// for an edit in an image editor.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "palette/WDialog.h"
#include "palette/input.h"
#include "palette/pal.h"
#include "ui/application.h"
#include "ui/file_list_box.h"
#include "ui/handler_guard.h"
#include "ui/radio_group.h"
#include "ui/status_bar.h"
#include "ui/tab_control.h"
#include "ui/testing/window_manager.h"
#include "viewer/MainForm.h"
#include "viewer/about.h"
#include "viewer/desktop_shell.h"
#include "viewer/global.h"
#include "viewer/viewer_session.h"

namespace {

constexpr int kWaitMs = 60000;  // a loaded two-core machine maps windows slowly
constexpr int kSettleMs = 400;  // time for a window to paint and a sprite to animate a little
constexpr int kWholeRunMs = 300000;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "guide_pictures: %s\n", what.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

// The steps run one after another from the event loop; a step that opens a modal window asks
// for the next step first, so that the next step runs inside that window's own loop.
class TPictures {
 public:
  explicit TPictures(QString folder) : folder_(std::move(folder)) {}

  void Add(std::function<void()> step) { steps_.push_back(std::move(step)); }

  void Next() {
    QTimer::singleShot(kSettleMs, [this] {
      if (next_ == steps_.size()) return QApplication::exit(0);
      RunGuarded(steps_[next_++]);
    });
  }

  // Waits until the window manager has framed window and it has painted, then saves the screen
  // inside its frame, together with the rectangle also (a menu that hangs out of it).
  void Shoot(const QWidget* window, const QString& name, QRect also = {}) {
    if (!wm_.WaitUntilManaged(window, kWaitMs)) Fail("not managed: " + name.toStdString());
    QTest::qWait(kSettleMs);
    const QRect outer = QRect(wm_.ClientOrigin(window), wm_.ClientSize(window))
                            .marginsAdded(wm_.Frame(window))
                            .united(also);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(
        0, outer.x(), outer.y(), outer.width(), outer.height());
    const QString path = QDir(folder_).filePath(name + ".png");
    if (!shot.save(path, "PNG")) Fail("cannot write " + path.toStdString());
    std::printf("%s\n", path.toLocal8Bit().constData());
  }

  TWindowManager& WindowManager() { return wm_; }

 private:
  QString folder_;
  TWindowManager wm_;
  std::vector<std::function<void()>> steps_;
  std::size_t next_ = 0;
};

QWidget* ModalWindow() {
  QWidget* window = nullptr;
  if (!QTest::qWaitFor([&] { return (window = QApplication::activeModalWidget()) != nullptr; },
                       kWaitMs))
    Fail("no modal window came up");
  return window;
}

void SelectFile(TFileListBox* list, const QString& name) {
  const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
  if (found.isEmpty()) Fail("the preset chooser does not list " + name.toStdString());
  list->setCurrentItem(found.front());
}

void AddSteps(TPictures& pictures, const std::string& sprite, const std::string& notSprite) {
  TPictures* p = &pictures;
  // The main window with a sprite, the open dialog, the File menu, and the dark background.
  p->Add([=] {
    // Enlarged as a user enlarges it to see the whole stage, with a margin of the window colour.
    constexpr int kMargin = 8;
    const TRaster24& stage = MyGlobal->GetStage();
    Form1->resize(stage.Width() + 2 * kMargin, Form1->MainMenu1->height() +
                                                   Form1->CoolBar1->height() + stage.Height() +
                                                   Form1->StatusBar1->height() + 2 * kMargin);
    MyGlobal->OpenFile(sprite);
    p->Shoot(Form1, "main");
    p->Next();
  });
  p->Add([=] {
    p->Next();
    Form1->OpenMenu->trigger();
  });
  p->Add([=] {
    QWidget* dialog = ModalWindow();
    p->Shoot(dialog, "open-dialog");
    p->Next();
    dialog->close();
  });
  p->Add([=] {
    Form1->MainMenu1->setActiveAction(Form1->F1->menuAction());
    if (!QTest::qWaitFor([] { return Form1->F1->isVisible(); }, kWaitMs)) Fail("no File menu");
    p->Shoot(Form1, "menu-file", Form1->F1->geometry());
    Form1->F1->hide();
    p->Next();
  });
  p->Add([=] {
    Form1->DarkBgMenu->trigger();
    p->Shoot(Form1, "main-dark");
    Form1->DarkBgMenu->trigger();
    p->Next();
  });
  // The tuner as it first opens, then the chooser, the tuner with the presets, a recolour.
  p->Add([=] {
    p->Next();
    Form1->WpalMenu->trigger();
  });
  p->Add([=] {
    p->Shoot(PalForm, "tuner-default");
    p->Next();
    PalForm->Button5->click();
  });
  p->Add([=] {
    WpalDialog->TabControl1->SetTabIndex(0);
    SelectFile(WpalDialog->FileListBox1, "四段换色.wpal");
    p->Shoot(WpalDialog, "chooser");
    p->Next();
    WpalDialog->Ok_Button->click();
  });
  p->Add([=] {
    // Segment 0 (the red and orange ramps) turns blue, segment 1 (yellow, green) turns around.
    PalForm->RadioGroup2->Button(1)->click();
    PalForm->RadioGroup3->Button(4)->click();
    p->Shoot(PalForm, "tuner");
    PalForm->Button4->click();
    p->Shoot(PalForm, "tuner-collapsed");
    PalForm->Button4->click();
    p->Next();
    PalForm->Button6->click();
  });
  p->Add([=] {
    p->Shoot(InputForm, "custom");
    p->Next();
    InputForm->Button2->click();
  });
  p->Add([=] {
    p->Next();
    PalForm->Button1->click();
  });
  p->Add([=] {
    p->Shoot(Form1, "main-recoloured");
    p->Next();
  });
  // The About window, and the box that tells why a file does not open.
  p->Add([=] {
    p->Next();
    Form1->Vistel20A1->trigger();
  });
  p->Add([=] {
    p->Shoot(AboutForm, "about");
    p->Next();
    AboutForm->Button1->click();
  });
  p->Add([=] {
    p->Next();
    MyGlobal->OpenFile(notSprite);
  });
  p->Add([=] {
    QWidget* box = ModalWindow();
    p->Shoot(box, "error");
    p->Next();
    box->close();
  });
}

// A five-pointed star round the frame's centre, filled with the frame's lightest drawn colour
// and outlined with its darkest: colours the sprite's palette already holds.
int EditFrame(const QString& in, const QString& out) {
  QImage image(in);
  if (image.isNull()) Fail("cannot read " + in.toStdString());
  image = image.convertToFormat(QImage::Format_ARGB32);
  QRgb light = 0, dark = 0;
  int lightest = -1, darkest = 256 * 3;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      if (qAlpha(c) != 255) continue;
      const int sum = qRed(c) + qGreen(c) + qBlue(c);
      if (sum > lightest) lightest = sum, light = c;
      if (sum < darkest) darkest = sum, dark = c;
    }
  if (lightest < 0) Fail(in.toStdString() + " has no opaque pixel");

  const double radius = std::min(image.width(), image.height()) / 5.0;
  const QPointF centre(image.width() / 2.0, image.height() / 2.0 - radius / 2);
  QPainterPath star;
  for (int i = 0; i < 10; ++i) {
    const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
    const double r = i % 2 == 0 ? radius : radius * 0.45;
    const QPointF point = centre + QPointF(std::cos(angle), std::sin(angle)) * r;
    i == 0 ? star.moveTo(point) : star.lineTo(point);
  }
  star.closeSubpath();
  QPainter painter(&image);  // no antialiasing: every pixel keeps a palette colour
  painter.setPen(QPen(QColor(dark), 1));
  painter.setBrush(QColor(light));
  painter.drawPath(star);
  painter.end();
  if (!image.save(out, "PNG")) Fail("cannot write " + out.toStdString());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--edit") {
    QGuiApplication application(argc, argv);
    return EditFrame(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
  }
  if (argc != 4) {
    std::fprintf(stderr,
                 "usage: guide_pictures OUT_DIR SPRITE NOT_A_SPRITE\n"
                 "       guide_pictures --edit IN.png OUT.png\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const std::string sprite = argv[2], notSprite = argv[3];

  // Start-up as the program does it.
  auto viewerState = std::make_unique<TMyGlobal>();
  int toolkitArgc = 1;
  char name[] = "vistel";
  char* toolkitArgv[] = {name, nullptr};
  TApplication application(toolkitArgc, toolkitArgv);
  TDesktopShell shell;
  const TViewerSession session(std::move(viewerState), shell);

  TPictures pictures(folder);
  if (!pictures.WindowManager().WaitUntilRunning(kWaitMs)) Fail("no window manager");
  AddSteps(pictures, sprite, notSprite);
  QTimer::singleShot(kWholeRunMs, [] { Fail("the pictures took too long"); });
  Form1->show();
  pictures.Next();
  return application.exec();
}
