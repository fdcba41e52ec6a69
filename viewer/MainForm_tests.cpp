/*
 * Tests the main window as a user meets it: actions are triggered, keys and clicks simulated,
 * drops sent as events, and the results read back from the actions, the status panels, MyGlobal
 * and grabbed pictures of the window. WindowTest supplies the folder for sprite files and
 * answerer_, which replies to modal windows. An answer has to be queued before the step that opens
 * its window, because that step does not return until the window is closed.
 */
#include "viewer/MainForm.h"

#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

#include "palette/pal.h"
#include "platform/testing/error_message.h"
#include "platform/testing/native_path.h"
#include "sprite/was.h"
#include "ui/status_bar.h"
#include "viewer/testing/scaled_stage.h"
#include "viewer/testing/window_test_support.h"
#include "viewer/user_guide.h"
#include "viewer/web_addresses.h"

namespace {

using MainFormTest = WindowTest;

// Must equal the colour FormPaint fills with, which is private to the window's source.
const QColor kCream(255, 251, 240);

// The actions that are enabled only while a file is loaded. The two palette import and export
// items are left out, as they are expected to be disabled in both states.
std::vector<QAction*> FileCommands() {
  return {Form1->SaveMenu, Form1->SaveAsMenu,  Form1->SaveTgaMenu, Form1->CloseFileMenu,
          Form1->WpalMenu, Form1->ToolButton2, Form1->ToolButton4};
}

std::vector<QAction*> AlwaysEnabled() {
  return {Form1->OpenMenu, Form1->X1,         Form1->DarkBgMenu,  Form1->N6,
          Form1->BlogE1,   Form1->Vistel20A1, Form1->ToolButton1, Form1->ToolButton6};
}

// Checks a whole state at once, loaded or not. The timer belongs to it: it runs just while a file
// is loaded.
void ExpectFileCommands(bool enabled) {
  // A toolbar action has no text, so the tooltip is what names it in a failure message.
  for (QAction* action : FileCommands())
    EXPECT_EQ(action->isEnabled(), enabled)
        << action->text().toStdString() << action->toolTip().toStdString();
  EXPECT_FALSE(Form1->ExportPaletteMenu->isEnabled());
  EXPECT_FALSE(Form1->ImportPaletteMenu->isEnabled());
  for (QAction* action : AlwaysEnabled()) EXPECT_TRUE(action->isEnabled());
  EXPECT_EQ(Form1->Timer1.isActive(), enabled);
}

// The fourth panel takes no argument because it is expected to be empty in every state.
void ExpectPanels(const QString& path, const QString& sprites, const QString& frames) {
  EXPECT_EQ(Form1->StatusBar1->PanelText(0), path);
  EXPECT_EQ(Form1->StatusBar1->PanelText(1), sprites);
  EXPECT_EQ(Form1->StatusBar1->PanelText(2), frames);
  EXPECT_EQ(Form1->StatusBar1->PanelText(3), "");
}

// A path as the windows show it.
QString Shown(const std::string& path) { return QString::fromStdString(NativePath(path)); }

// Gives the real button, so that a click takes the user's path, on which a disabled button ignores
// the mouse.
QToolButton* ButtonOf(QAction* action) {
  return qobject_cast<QToolButton*>(Form1->ToolBar1->widgetForAction(action));
}

// Counts the paints of a widget.
class TPaintCounter : public QObject {
 public:
  explicit TPaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int Count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Count;
    // False lets the event go on to the widget; true would swallow the paint being counted.
    return false;
  }
};

QColor StagePixel(int x, int y) {
  const uint8_t* p = MyGlobal->GetStage().Pixel(x, y);
  // Stage bytes run blue, green, red, so red is at index 2.
  return QColor(p[2], p[1], p[0]);
}

// What the window shows at client point p, the stage's top-left being at origin.
QColor Expected(QPoint p, QPoint origin) {
  // With the origin at (-24, -72), client point (0, 28) shows stage pixel (24, 100). Points
  // outside the 640 x 480 stage show the form's colour.
  const QPoint s = p - origin;
  if (s.x() < 0 || s.y() < 0 || s.x() >= 640 || s.y() >= 480) return kCream;
  return StagePixel(s.x(), s.y());
}

TEST_F(MainFormTest, StartsWithOnlyTheMainWindowAndNoDocument) {
  // Dialogs that exist but are hidden are top-level widgets too, so each one is compared with
  // Form1 instead of counting windows.
  for (QWidget* window : QApplication::topLevelWidgets())
    EXPECT_EQ(window->isVisible(), window == Form1) << window->metaObject()->className();
  EXPECT_EQ(Form1->windowTitle(), "Vistel 2.0 正式版");
  ExpectFileCommands(false);
  EXPECT_FALSE(Form1->DarkBgMenu->isChecked());
  EXPECT_EQ(Form1->Timer1.interval(), 100);
  // The panels are blank before the first file; after a file is closed they show zero counts
  // instead.
  ExpectPanels("", "", "");
  ASSERT_EQ(Form1->StatusBar1->PanelCount(), 4);
  // The window has been shown, so FormResize has already replaced the constructor's width of 50.
  EXPECT_EQ(Form1->StatusBar1->PanelWidth(0), Form1->ClientRect().width() - 200);
  EXPECT_EQ(Form1->StatusBar1->PanelWidth(1), 80);
  EXPECT_EQ(Form1->StatusBar1->PanelWidth(2), 80);
  EXPECT_EQ(Form1->StatusBar1->PanelWidth(3), 50);
  EXPECT_EQ(Form1->StatusBar1->height(), 19);
}

TEST_F(MainFormTest, MenusAndToolbarAreLaidOutAsDesigned) {
  const struct {
    QMenu* Menu;
    QString Title;
    std::vector<QString> Items;  // "-" is a separator
  } menus[] = {
      {Form1->F1,
       "文件(&F)",
       {"打开(&O)...", "保存(&S)", "另存为(&A)...", "Save &TGA", "-", "Export Palette",
        "Import Palette...", "-", "关闭文件(&C)", "退出程序(&X)"}},
      {Form1->V1, "查看(&V)", {"深色背景(&D)", "神奇调色板(&P)"}},
      {Form1->H1,
       "帮助(&H)",
       {"使用教程(&T)", "Zemba的Blog(&E)", "-", "关于 Vistel2.0 正式版(&A)"}},
  };
  // An assertion, not an expectation, because the loop below indexes three actions.
  ASSERT_EQ(Form1->MainMenu1->actions().size(), 3);
  for (int m = 0; m < 3; ++m) {
    SCOPED_TRACE(menus[m].Title.toStdString());
    // Comparing the action itself proves the menu's place in the bar, which its title alone would
    // not.
    EXPECT_EQ(Form1->MainMenu1->actions()[m], menus[m].Menu->menuAction());
    EXPECT_EQ(menus[m].Menu->title(), menus[m].Title);
    const QList<QAction*> items = menus[m].Menu->actions();
    ASSERT_EQ(items.size(), static_cast<qsizetype>(menus[m].Items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
      EXPECT_EQ(items[i]->isSeparator() ? "-" : items[i]->text(), menus[m].Items[i]);
  }
  EXPECT_EQ(Form1->OpenMenu->shortcut(), QKeySequence("Ctrl+O"));
  EXPECT_EQ(Form1->SaveMenu->shortcut(), QKeySequence("Ctrl+S"));
  for (QAction* pictured : {Form1->OpenMenu, Form1->SaveMenu, Form1->SaveAsMenu, Form1->WpalMenu,
                            Form1->N6, Form1->BlogE1, Form1->Vistel20A1})
    EXPECT_FALSE(pictured->icon().isNull()) << pictured->text().toStdString();
  for (QAction* plain : {Form1->SaveTgaMenu, Form1->CloseFileMenu, Form1->X1, Form1->DarkBgMenu})
    EXPECT_TRUE(plain->icon().isNull()) << plain->text().toStdString();

  const QList<QAction*> tools = Form1->ToolBar1->actions();
  const std::vector<QAction*> expected = {Form1->ToolButton1, Form1->ToolButton2,
                                          Form1->ToolButton3, Form1->ToolButton4,
                                          Form1->ToolButton5, Form1->ToolButton6};
  ASSERT_EQ(tools.size(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(tools[i], expected[i]);
  EXPECT_EQ(Form1->ToolButton1->toolTip(), "打开");
  EXPECT_EQ(Form1->ToolButton2->toolTip(), "另存为");
  EXPECT_EQ(Form1->ToolButton4->toolTip(), "神奇调色板");
  EXPECT_EQ(Form1->ToolButton6->toolTip(), "关于");
  // A separator is a framed line added as a widget, so its width can be read through its action.
  EXPECT_EQ(Form1->ToolBar1->widgetForAction(Form1->ToolButton3)->width(), 8);
  // QIcon does not enlarge a picture to the size asked for, so one smaller than 16 x 16 would fail
  // here.
  for (const QIcon& picture : Form1->ImageList1)
    EXPECT_EQ(picture.pixmap(16, 16).size(), QSize(16, 16));
}

TEST_F(MainFormTest, OpenTickAndCloseDriveTheWindow) {
  // Two sprites of three frames each, the counts the panels show below.
  const std::string path = WriteSprite("walk.was", 2, 3);
  MyGlobal->OpenFile(path);
  ExpectFileCommands(true);
  ExpectPanels(Shown(path), "精灵数: 2", "帧数: 3");

  // A tick shows the next frame and paints it before it returns.
  Form1->resize(800, 600);
  // At 800 x 600 the stage starts at x 80, so its column 320 is at client x 400 and is in view for
  // the grab. The counter is attached after the resize, so the resize's own paint is not counted.
  TPaintCounter paints(Form1->centralWidget());
  const QColor before = StagePixel(320, 96);
  // Called directly, with no event loop running since the file was opened, so this is the first
  // tick and the frame goes from 0 to 1. The paint count then proves that the paint was not merely
  // queued.
  Form1->Timer1Timer();
  EXPECT_EQ(MyGlobal->GetCurrentFrame(), 1);
  EXPECT_GT(paints.Count, 0);
  EXPECT_NE(StagePixel(320, 96), before);
  // Goes from stage to client to window coordinates, since grab takes the whole window with its
  // menu bar.
  const QPoint slot = Form1->StageOrigin() + QPoint(320, 96) + Form1->ClientRect().topLeft();
  EXPECT_EQ(Form1->grab().toImage().pixelColor(slot), StagePixel(320, 96));

  // The timer itself ticks.
  EXPECT_TRUE(QTest::qWaitFor([] { return MyGlobal->GetCurrentFrame() != 1; }, 2000));

  Form1->CloseFileMenu->trigger();
  ExpectFileCommands(false);
  ExpectPanels("", "精灵数: 0", "帧数: 0");
}

TEST_F(MainFormTest, StageLandsCentredInTheBandBetweenTheBars) {
  // Every stage pixel unique, so the grab tells exactly where it landed.
  TRaster24& stage = MyGlobal->GetStage();
  // Writes straight into the stage. No file is loaded, so the timer is idle and no tick draws over
  // the pattern.
  for (int y = 0; y < stage.Height(); ++y)
    for (int x = 0; x < stage.Width(); ++x) {
      uint8_t* p = stage.Pixel(x, y);
      // Neither 640 nor 480 fits in a byte, so the third byte holds the high bits of both. Pixel
      // (600, 300), in hex 258 and 12C, becomes 58, 2C, 21.
      p[0] = x & 0xFF, p[1] = y & 0xFF, p[2] = ((x >> 8) << 4) | (y >> 8);
    }
  // Odd widths pin the rounding toward zero: 591 gives -49 / 2 = -24, where rounding down would
  // give -25, and 593 gives -47 / 2 = -23.
  const struct {
    int ClientWidth;
    int ExpectedX;
  } widths[] = {{592, -24}, {591, -24}, {593, -23}, {800, 80}};
  // What the two bars add to the height before halving: a toolbar of 28 above a status bar of 19
  // moves the centre down by 4.5 pixels.
  const int band = Form1->CoolBar1->height() - Form1->StatusBar1->height();
  for (const auto& w : widths) {
    for (int clientHeight : {328, 329, 600}) {
      SCOPED_TRACE(testing::Message() << w.ClientWidth << " x " << clientHeight);
      Form1->resize(w.ClientWidth, clientHeight + Form1->ClientRect().top());
      ASSERT_EQ(Form1->ClientRect().size(), QSize(w.ClientWidth, clientHeight));
      // Repeats the window's integer division in floating point with an explicit cut. With bars
      // that differ by 9, a height of 328 gives -143 / 2 = -71.5, so -71.
      const QPoint origin(w.ExpectedX,
                          static_cast<int>(std::trunc((clientHeight - 480 + band) / 2.0)));
      EXPECT_EQ(Form1->StageOrigin(), origin);
      EXPECT_EQ(Form1->StatusBar1->PanelWidth(0), std::max(w.ClientWidth - 200, 0));

      const QImage shot = Form1->grab().toImage();
      // The first and last rows not covered by a bar. In a client 328 high the status bar takes
      // rows 309 to 327, so 308 is the last one of the stage area.
      const int top = Form1->CoolBar1->height(), bottom = clientHeight - 20;
      // The corners and the middle of the visible band. At width 592 the stage reaches past both
      // sides, while at 800 it spans columns 80 to 719 and the corner points must be cream.
      for (QPoint p : {QPoint(0, top), QPoint(w.ClientWidth - 1, top),
                       QPoint(w.ClientWidth / 2, clientHeight / 2), QPoint(0, bottom),
                       QPoint(w.ClientWidth - 1, bottom)}) {
        SCOPED_TRACE(testing::Message() << "client point " << p.x() << "," << p.y());
        EXPECT_EQ(shot.pixelColor(p + Form1->ClientRect().topLeft()), Expected(p, origin));
      }
    }
  }
}

// On a scaled display every stage pixel becomes a block of device pixels of its own colour, at
// the sizes nearest-neighbour sampling gives, with no blends of neighbours.
TEST_F(MainFormTest, StageIsDrawnWithoutSmoothingAtEveryScale) {
  // Nothing below runs an event loop, so no tick changes the stage between the rendering and the
  // comparison.
  MyGlobal->OpenFile(WriteSprite("walk.was", 8, 2));
  const QSize client(800, 600);  // the whole stage in the band
  Form1->resize(client.width(), client.height() + Form1->ClientRect().top());
  const QPoint origin = Form1->ClientRect().topLeft() + Form1->StageOrigin();
  // Scales are kept as whole-number ratios: 1, 1.25, 1.5 and 2.
  for (TScale scale : {TScale{1, 1}, TScale{5, 4}, TScale{3, 2}, TScale{2, 1}}) {
    SCOPED_TRACE(testing::Message() << scale.Factor() << "x");
    // The image is sized in device pixels, and its pixel ratio lets render work in logical ones.
    // At 5/4 the window's 800 columns become 1000, and a stage origin at x 80 is looked for at
    // 100.
    QImage shot(Form1->size() * scale.Factor(), QImage::Format_RGB32);
    shot.setDevicePixelRatio(scale.Factor());
    Form1->render(&shot);
    const TStageMatch match = MatchScaledStage(
        {&MyGlobal->GetStage()}, shot, QPointF(origin) * scale.Factor(), shot.rect(), scale);
    EXPECT_EQ(match.Stage, 0) << match.Difference;
  }
}

TEST_F(MainFormTest, RejectedFileReachesTheErrorBoxAndTheProgramGoesOn) {
  const std::string good = WriteSprite("good.was", 1, 2);
  const std::string bad = WriteFile("bad.was", std::string(600, 'X'));
  MyGlobal->OpenFile(good);
  // Has the loader reject the same file on its own, so the test compares messages without spelling
  // out the text.
  const std::string message = MessageOf([&] { TWasFile().LoadFromFile(bad); });
  ASSERT_FALSE(message.empty());

  // Sends both events as Qt does for a real drag, the drop only after the entry was accepted.
  // Delivery is synchronous, so data may live on the stack.
  auto drop = [](const std::string& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    const QPoint at(100, 100);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form1, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form1, &drop);
  };
  TBoxSeen seen;
  answerer_.Then(PressBoxButton(QMessageBox::Ok, &seen));
  drop(bad);
  EXPECT_EQ(seen.Text.toStdString(), message);
  EXPECT_EQ(seen.Icon, QMessageBox::Critical);
  // A rejected file does not leave the earlier one open: good.was was loaded before the drop, and
  // now nothing is.
  ExpectFileCommands(false);
  ExpectPanels("", "精灵数: 0", "帧数: 0");

  drop(good);  // a dropped sprite opens as Open does
  ExpectFileCommands(true);
  ExpectPanels(Shown(good), "精灵数: 1", "帧数: 2");
}

TEST_F(MainFormTest, FailedSaveFromItsShortcutIsShownAndTheDocumentStays) {
  ASSERT_TRUE(QDir(folder_.path()).mkdir("gone"));
  const std::string path = WriteSprite("gone/walk.was", 2, 2);
  MyGlobal->OpenFile(path);
  // With its folder gone the file cannot be written back, while the document is still in memory.
  ASSERT_TRUE(QDir(folder_.filePath("gone")).removeRecursively());
  // Shortcuts work only in the active window, so the key has to wait for activation.
  Form1->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));

  TBoxSeen seen;
  answerer_.Then(PressBoxButton(QMessageBox::Ok, &seen));
  QTest::keyClick(Form1, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(seen.Icon, QMessageBox::Critical);
  EXPECT_TRUE(seen.Text.contains("“" + Shown(path) + "”")) << seen.Text.toStdString();
  // Unlike a rejected open, a failed save keeps the document, its counts and the running timer.
  ExpectFileCommands(true);
  ExpectPanels(Shown(path), "精灵数: 2", "帧数: 2");
}

TEST_F(MainFormTest, DisabledCommandsIgnoreShortcutsAndButtons) {
  Form1->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
  // Counts triggers of the item itself, so a shortcut that got through would be seen whatever
  // saving then did.
  QSignalSpy saves(Form1->SaveMenu, &QAction::triggered);

  QTest::keyClick(Form1, Qt::Key_S, Qt::ControlModifier);
  QTest::mouseClick(ButtonOf(Form1->ToolButton2), Qt::LeftButton);  // no save dialog
  QTest::mouseClick(ButtonOf(Form1->ToolButton4), Qt::LeftButton);
  EXPECT_EQ(saves.count(), 0);

  // The same keys reach enabled items: Ctrl+S saves once a file is loaded, Ctrl+O runs the open
  // dialog at any time.
  MyGlobal->OpenFile(WriteSprite("a.was", 1, 1));
  QTest::keyClick(Form1, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(saves.count(), 1);
  answerer_.Then(CancelDialog());
  QTest::keyClick(Form1, Qt::Key_O, Qt::ControlModifier);
  // An answer leaves the queue only when a modal window appears, so an empty queue proves that the
  // dialog opened.
  EXPECT_EQ(answerer_.Pending(), 0);
}

TEST_F(MainFormTest, PaletteCommandShowsTheTunerOnlyWhileAFileIsLoaded) {
  // Tries both ways to the tuner, the menu item and its toolbar button. With a file loaded each
  // one blocks until the tuner is closed.
  auto choose = [] {
    Form1->WpalMenu->trigger();
    QTest::mouseClick(ButtonOf(Form1->ToolButton4), Qt::LeftButton);
  };
  choose();
  EXPECT_EQ(answerer_.Pending(), 0);
  MyGlobal->OpenFile(WriteSprite("tune.was", 1, 1));
  int tunerShowings = 0;
  const auto closeTuner = [&](QWidget* modal) {
    EXPECT_EQ(modal, PalForm);
    ++tunerShowings;
    PalForm->close();
  };
  // One answer for each showing. The second showing is the same window again, which the answerer
  // treats as new once it has been hidden.
  answerer_.Then(closeTuner).Then(closeTuner);
  choose();
  EXPECT_EQ(tunerShowings, 2);
  EXPECT_FALSE(PalForm->isVisible());
}

TEST_F(MainFormTest, DialogsHandTheChosenPathOver) {
  const std::string path = WriteSprite("hero.wap", 3, 2);
  const QString copy = QDir(folder_.path()).filePath("copy.was");
  // The answers write here through pointers when they run, so both must outlive the clicks below.
  TBoxSeen done, question;
  // The answers are used strictly in this order: cancel the first open, choose the sprite, save
  // the copy and confirm the notice, then save to the same name and decline to overwrite. A step
  // that opens one window more or less shifts all that follow.
  answerer_.Then(CancelDialog())
      .Then(ChooseFile(QString::fromStdString(path)))
      .Then(ChooseFile(copy))
      .Then(PressBoxButton(QMessageBox::Ok, &done))
      .Then(ChooseFile(copy))
      .Then(PressBoxButton(QMessageBox::Cancel, &question));

  QTest::mouseClick(ButtonOf(Form1->ToolButton1), Qt::LeftButton);  // cancelled
  EXPECT_FALSE(MyGlobal->GetLoaded());
  QTest::mouseClick(ButtonOf(Form1->ToolButton1), Qt::LeftButton);
  ExpectPanels(Shown(path), "精灵数: 3", "帧数: 2");
  QTest::mouseClick(ButtonOf(Form1->ToolButton2), Qt::LeftButton);
  EXPECT_EQ(done.Text, "保存完毕！");
  EXPECT_TRUE(QFile::exists(copy));
  QTest::mouseClick(ButtonOf(Form1->ToolButton2), Qt::LeftButton);  // the copy exists now
  // The first save created the copy, so the same name now brings up the question instead of the
  // notice.
  EXPECT_EQ(question.Text, "文件" + Shown(copy.toStdString()) + "已存在\n是否覆盖？");
  EXPECT_EQ(question.Icon, QMessageBox::Question);
}

TEST_F(MainFormTest, DarkBackgroundMarkFollowsTheViewer) {
  // Starts from the unchecked state, so the first trigger turns the dark background on and the
  // second turns it off. Mark and viewer are compared each time, since Qt and MyGlobal both change
  // the mark.
  for (bool dark : {true, false}) {
    Form1->DarkBgMenu->trigger();
    EXPECT_EQ(MyGlobal->GetDarkBackground(), dark);
    EXPECT_EQ(Form1->DarkBgMenu->isChecked(), dark);
  }
}

TEST_F(MainFormTest, HelpItemsOpenTheirAddressesAndExitCloses) {
  // Has to exist before the items are triggered, or the addresses would go to the desktop's
  // browser.
  TUrlRecorder browser;
  Form1->N6->trigger();
  Form1->BlogE1->trigger();
  ASSERT_EQ(browser.Opened.size(), 2);
  // The encoded form keeps percent escapes as they are; the default form may decode some of them
  // and differ from the address.
  EXPECT_EQ(browser.Opened[0].toString(QUrl::FullyEncoded), TutorialAddress());
  EXPECT_EQ(browser.Opened[1].toString(), kBlogAddress);

  // Comes last because it closes the window the other steps need.
  Form1->X1->trigger();
  EXPECT_FALSE(Form1->isVisible());
}

}  // namespace
