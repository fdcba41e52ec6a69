// The windows under a real window manager, as X reports them: sizes, frames, stacking and close
// boxes. Runs on a display with a window manager (scripts/with-window-manager.sh).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <functional>
#include <iterator>

#include "palette/WDialog.h"
#include "palette/input.h"
#include "palette/pal.h"
#include "ui/edit_box.h"
#include "ui/file_list_box.h"
#include "ui/radio_group.h"
#include "ui/status_bar.h"
#include "ui/testing/window_manager.h"
#include "ui/track_bar.h"
#include "viewer/testing/window_test_support.h"

namespace {

constexpr int kWaitMs = 10000;  // generous: a loaded two-core machine maps windows slowly

// The text a view's delegate puts in a cell, which is what the view draws there. The delegate's
// initStyleOption is protected; a type derived from it names it for the call.
QString ShownText(const QAbstractItemView* view, const QModelIndex& index) {
  struct TDelegate : QStyledItemDelegate {
    using QStyledItemDelegate::initStyleOption;
  };
  const auto* delegate =
      qobject_cast<const QStyledItemDelegate*>(view->itemDelegateForIndex(index));
  QStyleOptionViewItem option;
  (delegate->*&TDelegate::initStyleOption)(&option, index);
  return option.text;
}

// Whether the text holds a word in Latin letters: two or more, other than a unit of size.
bool HasLatinWord(QString text) {
  text.remove(QRegularExpression("\\b[KMGTPE]iB\\b"));
  return text.contains(QRegularExpression("[A-Za-z]{2,}"));
}

// Every text a file dialog shows but the names of files and folders, the paths and the filters:
// caption, labels, buttons and their tips, the commands of its menus, the column headings, each
// cell of the shown folder but the names, and the side list's places that are no folder.
QStringList ShownTexts(QFileDialog* dialog) {
  QStringList texts{dialog->windowTitle()};
  for (const QLabel* label : dialog->findChildren<QLabel*>())
    if (label->isVisible()) texts << label->text();
  for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
    if (button->isVisible()) texts << button->text() << button->toolTip();
  for (const QAction* command : dialog->findChildren<QAction*>()) texts << command->text();
  const auto* details = dialog->findChild<QTreeView*>("treeView");
  const QAbstractItemModel* files = details->model();
  for (int column = 0; column < files->columnCount(details->rootIndex()); ++column) {
    if (details->isColumnHidden(column)) continue;
    texts << files->headerData(column, Qt::Horizontal).toString();
    for (int row = 0; column > 0 && row < files->rowCount(details->rootIndex()); ++row)
      texts << ShownText(details, files->index(row, column, details->rootIndex()));
  }
  const auto* places = dialog->findChild<QListView*>("sidebar");
  for (int row = 0; row < places->model()->rowCount(); ++row) {
    const QModelIndex place = places->model()->index(row, 0);
    const QString folder = QFileInfo(place.data(Qt::UserRole + 1).toUrl().toLocalFile()).fileName();
    if (place.data().toString() != folder) texts << place.data().toString();
  }
  texts.removeAll(QString());
  return texts;
}

// What a window's frame offers the user besides its close box.
struct TFrameActions {
  bool Minimize;
  bool Maximize;
  bool Resize;
};

class WindowManagerTest : public WindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(wm_.WaitUntilRunning(kWaitMs)) << "no window manager on this display";
    WindowTest::SetUp();
  }

  // The outer rectangle: the client and the frame around it, as the window manager has them.
  QRect Outer(const QWidget* window) const {
    return QRect(wm_.ClientOrigin(window), wm_.ClientSize(window)).marginsAdded(wm_.Frame(window));
  }

  // The window is framed around its designed client, its frame's top-left corner at the designed
  // outer position, with a close box and the other boxes and functions given.
  void ExpectFramed(const QWidget* window, QSize client, QPoint outerTopLeft,
                    TFrameActions actions) {
    SCOPED_TRACE(window->windowTitle().toStdString());
    ASSERT_TRUE(wm_.WaitUntilManaged(window, kWaitMs));
    EXPECT_GT(wm_.Frame(window).top(), 0) << "not framed";
    EXPECT_TRUE(QTest::qWaitFor([&] { return wm_.ClientSize(window) == client; }, kWaitMs))
        << "client " << wm_.ClientSize(window).width() << " x " << wm_.ClientSize(window).height();
    EXPECT_EQ(Outer(window).topLeft(), outerTopLeft);

    const QStringList allowed = wm_.AllowedActions(window), boxes = wm_.BoxesAsked(window);
    const std::string seen = (allowed.join(' ') + " | boxes " + boxes.join(' ')).toStdString();
    EXPECT_TRUE(allowed.contains("close")) << seen;
    EXPECT_EQ(boxes.contains("minimize"), actions.Minimize) << seen;
    EXPECT_EQ(boxes.contains("maximize"), actions.Maximize) << seen;
    EXPECT_EQ(allowed.contains("maximize_horz"), actions.Maximize) << seen;
    EXPECT_EQ(allowed.contains("resize"), actions.Resize) << seen;
  }

  // Closes a modal window with its close box; it must be gone within the wait.
  void CloseWithCloseBox(QWidget* window) {
    wm_.Close(window);
    if (!QTest::qWaitFor([&] { return !window->isVisible(); }, kWaitMs)) {
      ADD_FAILURE() << "the close box left " << window->windowTitle().toStdString() << " open";
      window->close();
    }
  }

  // A window kept on top stays above the main window and above another program's window, each
  // raised as a click on it would.
  void ExpectKeptOnTop(const QWidget* window) {
    SCOPED_TRACE(window->windowTitle().toStdString());
    wm_.Activate(Form1);
    QTest::qWait(200);  // the window manager restacks on its own time
    EXPECT_TRUE(wm_.IsAbove(window, Form1));
    EXPECT_TRUE(wm_.StaysAboveAnotherProgram(window));
  }

  // Once the window manager manages the window, it lies above the one that opened it and has
  // the keyboard, as the X server says.
  void ExpectShownAboveWithTheKeyboard(const QWidget* window, const QWidget* opener) {
    ASSERT_TRUE(wm_.WaitUntilManaged(window, kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return wm_.IsAbove(window, opener); }, kWaitMs))
        << "beneath " << opener->windowTitle().toStdString();
    EXPECT_TRUE(wm_.WaitUntilFocused(window, kWaitMs)) << "without the keyboard";
  }

  // The window shows above the one that opened it and has the keyboard, and stays above it when
  // the opener is clicked.
  void ExpectAboveWithTheKeyboard(const QWidget* window, const QWidget* opener) {
    SCOPED_TRACE(window->windowTitle().toStdString());
    ExpectShownAboveWithTheKeyboard(window, opener);
    if (testing::Test::HasFatalFailure()) return;
    wm_.Activate(opener);  // a click on the opener does not bury it
    QTest::qWait(200);     // the window manager restacks on its own time
    EXPECT_TRUE(wm_.IsAbove(window, opener))
        << "beneath " << opener->windowTitle().toStdString() << " once that is clicked";
  }

  // An answer that runs step once the answered window's own answer has returned: the tuner opens
  // each window from a handler, so that the window can be answered.
  static TModalAnswerer::TAnswer Later(std::function<void()> step) {
    return [step](QWidget*) { QTimer::singleShot(0, step); };
  }

  // An answer for a message box of text: it shows above opener and the tuner with the keyboard,
  // and Enter closes it.
  TModalAnswerer::TAnswer BoxAbove(const QWidget* opener, const std::string& text) {
    return [this, opener, text](QWidget* modal) {
      auto* shown = qobject_cast<QMessageBox*>(modal);
      if (!shown) {
        ADD_FAILURE() << "no message box but " << modal->windowTitle().toStdString();
        modal->close();
        return;
      }
      EXPECT_EQ(shown->text(), QString::fromStdString(text));
      ExpectAboveWithTheKeyboard(shown, opener);
      EXPECT_TRUE(wm_.IsAbove(shown, PalForm));
      PressEnterOnBox(shown);
    };
  }

  // Presses Enter at the server's keyboard, which closes a message box that has the keyboard.
  void PressEnterOnBox(QWidget* box) {
    wm_.Press(TWindowManager::kReturn);
    if (!QTest::qWaitFor([&] { return !box->isVisible(); }, kWaitMs)) {
      ADD_FAILURE() << "Enter did not reach the box";
      box->close();
    }
  }

  TWindowManager wm_;
};

TEST_F(WindowManagerTest, MainWindowIsFramedAroundItsClientBelowTheMenuBar) {
  EXPECT_EQ(Form1->ClientRect().size(), QSize(592, 328));
  ExpectFramed(Form1, {592, 328 + Form1->MainMenu1->height()}, {276, 203},
               {.Minimize = true, .Maximize = true, .Resize = true});
}

// The program's event loop ends when the main window's close box is pressed.
TEST_F(WindowManagerTest, CloseBoxOfTheMainWindowEndsTheProgram) {
  constexpr int kTimedOut = 7;
  QTimer::singleShot(0, [&] { wm_.Close(Form1); });
  QTimer timeout;  // stops with the test, so it cannot end a later test's loop
  timeout.setSingleShot(true);
  QObject::connect(&timeout, &QTimer::timeout, [] { QCoreApplication::exit(kTimedOut); });
  timeout.start(kWaitMs);
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_FALSE(Form1->isVisible());
}

// Full paths typed at the keyboard open with Enter, run after run, and the completion list goes
// with the dialog: the next shortcut reaches the main window.
TEST_F(WindowManagerTest, OpenDialogTypedIntoAtTheKeyboard) {
  const std::string first = WriteSprite("hero.was", 1, 2), second = WriteSprite("herald.was", 2, 1);
  for (const std::string& path : {first, second}) {
    SCOPED_TRACE(path);
    answerer_.Then([&](QWidget* modal) {
      qobject_cast<QFileDialog*>(modal)->setDirectory(folder_.path());
      EXPECT_TRUE(wm_.WaitUntilFocused(modal, kWaitMs));
      wm_.Press('a', {TWindowManager::kControl});  // the last path goes
      wm_.Type(QString::fromStdString(path));
      wm_.Press(TWindowManager::kReturn);
      if (!QTest::qWaitFor([&] { return !modal->isVisible(); }, kWaitMs)) {
        ADD_FAILURE() << "Enter did not open; the name box holds "
                      << modal->findChild<QLineEdit*>("fileNameEdit")->text().toStdString();
        modal->close();
      }
    });
    Form1->OpenMenu->trigger();
    EXPECT_EQ(Form1->StatusBar1->PanelText(0).toStdString(), path);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  }
  EXPECT_TRUE(wm_.WaitUntilFocused(Form1, kWaitMs));
  wm_.Press('v', {TWindowManager::kAlt});
  EXPECT_TRUE(QTest::qWaitFor([] { return Form1->V1->isVisible(); }, kWaitMs));
  wm_.Press(TWindowManager::kEscape);
}

TEST_F(WindowManagerTest, AboutWindowHasADialogFrameAndItsCloseBoxClosesIt) {
  answerer_.Then([&](QWidget* modal) {
    EXPECT_EQ(modal, AboutForm);
    ExpectFramed(AboutForm, {401, 129}, {332, 359},
                 {.Minimize = false, .Maximize = false, .Resize = false});
    CloseWithCloseBox(AboutForm);
  });
  Form1->Vistel20A1->trigger();
  EXPECT_FALSE(AboutForm->isVisible());
}

// The tuner collapses to a client as wide as the designed outer width less the designed frame,
// so no part of a hidden preset list shows, and expands back to the client it opened with; the
// window manager's own frame goes around either.
TEST_F(WindowManagerTest, TunerStaysOnTopAndCollapsesWithoutASliver) {
  MyGlobal->OpenFile(WriteSprite("hero.was", 1, 2));
  TPalette opening{};
  MyGlobal->GetPalette(opening);
  answerer_.Then([&](QWidget* modal) {
    EXPECT_EQ(modal, PalForm);
    ExpectFramed(PalForm, {919, 241}, {112, 297},
                 {.Minimize = false, .Maximize = false, .Resize = false});
    ExpectKeptOnTop(PalForm);
    const QMargins frame = wm_.Frame(PalForm);

    PalForm->Button4->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return wm_.ClientSize(PalForm).width() == 373; }, kWaitMs));
    EXPECT_EQ(Outer(PalForm).width(), 373 + frame.left() + frame.right());
    for (const QWidget* list :
         {PalForm->RadioGroup2, PalForm->RadioGroup3, PalForm->RadioGroup4, PalForm->RadioGroup5})
      EXPECT_GE(list->x(), wm_.ClientSize(PalForm).width()) << "a sliver of a preset list";

    PalForm->Button4->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return wm_.ClientSize(PalForm) == QSize(919, 241); }));
    EXPECT_EQ(Outer(PalForm).width(), 919 + frame.left() + frame.right());

    PalForm->TrackBar1->SetPosition(128);
    CloseWithCloseBox(PalForm);
  });
  Form1->WpalMenu->trigger();
  TPalette after{};
  MyGlobal->GetPalette(after);
  EXPECT_EQ(after, opening);  // the close box restores like Cancel
}

TEST_F(WindowManagerTest, PlaceholderAndPresetChooserFromTheTuner) {
  MyGlobal->OpenFile(WriteSprite("hero.was", 1, 2));
  // The tuner opens each window after its own answer has returned, so that it can be answered.
  const auto press = [](QPushButton* button) {
    return [button](QWidget*) { QTimer::singleShot(0, button, &QPushButton::click); };
  };
  bool chosen = true;
  answerer_.Then(press(PalForm->Button6))
      .Then([&](QWidget* modal) {
        EXPECT_EQ(modal, InputForm);
        ExpectFramed(InputForm, {274, 215}, {472, 324},
                     {.Minimize = false, .Maximize = false, .Resize = false});
        ExpectKeptOnTop(InputForm);
        CloseWithCloseBox(InputForm);
      })
      .Then(press(PalForm->Button5))
      .Then([&](QWidget* modal) {
        EXPECT_EQ(modal, WpalDialog);
        ExpectFramed(WpalDialog, {424, 282}, {369, 370},
                     {.Minimize = false, .Maximize = false, .Resize = false});
        CloseWithCloseBox(WpalDialog);
        chosen = WpalDialog->result() == QDialog::Accepted;
      })
      .Then([](QWidget* modal) {
        EXPECT_EQ(modal, PalForm);
        PalForm->Button2->click();
      });
  Form1->WpalMenu->trigger();
  EXPECT_FALSE(chosen);
  EXPECT_EQ(PalForm->windowTitle(), "神奇调色板 - 默认");
}

// Each window and message box opened from the tuner, which stays on top, shows above its opener
// and takes the keyboard: the box of a rejected number, the placeholder, the preset chooser and
// the chooser's box.
TEST_F(WindowManagerTest, WindowsOpenedFromTheTunerShowAboveTheirOpener) {
  MyGlobal->OpenFile(WriteSprite("hero.was", 1, 2));
  answerer_
      .Then(Later([this] {
        PalForm->Edit1->setText("abc");
        PalForm->Edit1->setFocus();
        if (!wm_.WaitUntilFocused(PalForm, kWaitMs)) {
          ADD_FAILURE() << "the tuner has not the keyboard";
          PalForm->Button2->click();
          return;
        }
        wm_.Press(TWindowManager::kReturn);
      }))
      .Then(BoxAbove(PalForm, "“abc”不是有效的整数"))
      .Then(Later([] { PalForm->Button6->click(); }))
      .Then([&](QWidget* modal) {
        EXPECT_EQ(modal, InputForm);
        ExpectAboveWithTheKeyboard(InputForm, PalForm);
        CloseWithCloseBox(InputForm);
      })
      .Then(Later([] { PalForm->Button5->click(); }))
      .Then([&](QWidget* modal) {
        EXPECT_EQ(modal, WpalDialog);
        ExpectAboveWithTheKeyboard(WpalDialog, PalForm);
        QTimer::singleShot(0, WpalDialog->Ok_Button, &QPushButton::click);
      })
      .Then(BoxAbove(WpalDialog, "请先选择你需要的配置文件！"))
      .Then([&](QWidget* modal) {
        EXPECT_EQ(modal, WpalDialog);
        CloseWithCloseBox(WpalDialog);
      })
      .Then([](QWidget* modal) {
        EXPECT_EQ(modal, PalForm);
        PalForm->Button2->click();
      });
  Form1->WpalMenu->trigger();
}

// The box of a chosen preset that does not load, which comes once the chooser has closed, shows
// above the tuner, which stays on top, with the keyboard: for a file that is no preset and for one
// that cannot be read (gone once chosen). Between the chooser's end and the box the tuner may or
// may not be the active modal window for a moment, so each answer goes by the window it is given,
// not by its place in the order: the tuner seen in between takes one answer more.
TEST_F(WindowManagerTest, BoxOfAPresetThatDoesNotLoadShowsAboveTheTuner) {
  MyGlobal->OpenFile(WriteSprite("hero.was", 1, 2));
  ASSERT_TRUE(QDir(folder_.path()).mkdir("presets"));
  WpalDialog->Folders[0] = QDir(folder_.path()).filePath("presets").toStdString();
  const struct {
    const char* name;
    bool goneOnceChosen;
    std::string text;
  } cases[] = {
      {"x.wpal", false, "这可不是有效的调色板配置文件哦！"},
      {"gone.wpal", true, "“" + WpalDialog->Folders[0] + "/gone.wpal”"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string preset = WriteFile(std::string("presets/") + c.name, "not a preset");
    enum class TStep { TunerOpened, Chosen, BoxAnswered, Stuck } step = TStep::TunerOpened;
    // Nothing may hang: whatever modal window is still up when the case should long be over
    // closes, and the case fails.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
      ADD_FAILURE() << "still not through once the watchdog went off";
      step = TStep::Stuck;
      for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isModal() && window->isVisible()) window->close();
    });
    watchdog.start(3 * kWaitMs);
    std::function<void(QWidget*)> answer = [&](QWidget* modal) {
      if (step == TStep::Stuck) {
        modal->close();
      } else if (modal == PalForm && step == TStep::TunerOpened) {
        QTimer::singleShot(0, PalForm->Button5, &QPushButton::click);
      } else if (modal == WpalDialog) {
        const auto found = WpalDialog->FileListBox1->findItems(QString(c.name), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        found.first()->setSelected(true);
        if (c.goneOnceChosen) {
          EXPECT_TRUE(QFile::remove(QString::fromStdString(preset)));
        }
        step = TStep::Chosen;
        QTimer::singleShot(0, WpalDialog->Ok_Button, &QPushButton::click);
      } else if (modal == PalForm && step == TStep::Chosen) {
        answerer_.Then(answer);  // between the chooser and its box: the box is still to come
      } else if (auto* box = qobject_cast<QMessageBox*>(modal); box && step == TStep::Chosen) {
        EXPECT_NE(box->text().toStdString().find(c.text), std::string::npos)
            << box->text().toStdString();
        ExpectShownAboveWithTheKeyboard(box, PalForm);
        step = TStep::BoxAnswered;
        PressEnterOnBox(box);
      } else if (modal == PalForm && step == TStep::BoxAnswered) {
        EXPECT_EQ(PalForm->windowTitle(), "神奇调色板 - 默认");  // nothing was loaded
        PalForm->Button2->click();
      } else {
        ADD_FAILURE() << "unforeseen " << modal->windowTitle().toStdString();
        modal->close();
      }
    };
    for (int shown = 0; shown < 4; ++shown) answerer_.Then(answer);  // tuner, chooser, box, tuner
    Form1->WpalMenu->trigger();
    EXPECT_EQ(step, TStep::BoxAnswered);
    EXPECT_EQ(answerer_.Pending(), 0);
    QFile::remove(QString::fromStdString(preset));
  }
}

// A folder of a one-letter name among a dozen entries of the same initial: full paths typed in a
// burst at the keyboard, before the dialog has listed the folders they pass, open with Enter and
// save with Enter, run after run within a minute, also when the dialog comes from another folder.
TEST_F(WindowManagerTest, FullPathsTypedInABurstAlwaysOpenAndSave) {
  QDir parent(folder_.path());
  ASSERT_TRUE(parent.mkdir("p") && parent.cd("p"));
  for (const char* name : {"s", "sa", "sb", "sc", "samples", "save", "sea", "set", "shots"})
    ASSERT_TRUE(parent.mkdir(name));
  for (const char* name : {"s.txt", "sd.was", "sprites.was"})
    ASSERT_TRUE(QFile(parent.filePath(name)).open(QIODevice::WriteOnly));
  QStringList files;
  for (const char* name : {"single.was", "gem_8x8.was", "ring_12.was"})
    files << QString::fromStdString(WriteSprite(std::string("p/s/") + name, 1, 2));

  const auto typeAndEnter = [this](const QString& path) {
    return [this, path](QWidget* modal) {
      EXPECT_TRUE(wm_.WaitUntilFocused(modal, kWaitMs));
      wm_.Press('a', {TWindowManager::kControl});  // the last path goes
      wm_.Type(path, TWindowManager::TPace::Burst);
      wm_.Press(TWindowManager::kReturn);
      if (!QTest::qWaitFor([&] { return !modal->isVisible(); }, kWaitMs)) {
        ADD_FAILURE() << "Enter did not confirm; the name box holds "
                      << modal->findChild<QLineEdit*>("fileNameEdit")->text().toStdString();
        modal->close();
      }
    };
  };
  QElapsedTimer clock;
  clock.start();
  for (int run = 0; run < 20; ++run) {
    SCOPED_TRACE(run);
    const QString path = files[run % files.size()];
    if (run % 2 == 0) {
      answerer_.Then(typeAndEnter(path));
      Form1->OpenMenu->trigger();
      EXPECT_EQ(Form1->StatusBar1->PanelText(0), path);
    } else {
      TBoxSeen question;
      answerer_.Then(typeAndEnter(path)).Then(PressBoxButton(QMessageBox::Cancel, &question));
      Form1->SaveAsMenu->trigger();
      EXPECT_TRUE(question.Text.contains(path)) << question.Text.toStdString();
    }
  }
  EXPECT_LT(clock.elapsed(), 60000);
}

// Every text the open and save dialogs show is Chinese, whatever the system's locale: the type of
// a folder, a file's size and date in the form of Chinese (China), and no word in Latin letters
// but in names, paths and filters; among the types, those of a sprite (unknown to a system
// without the package), a text file and an empty file.
TEST_F(WindowManagerTest, FileDialogsShowTheirTextsInChinese) {
  ASSERT_TRUE(QDir(folder_.path()).mkdir("frames"));
  const struct {
    const char* Name;
    QByteArray Bytes;
  } files[] = {{"notes.txt", "frames 0-7\n"}, {"empty", ""}};
  for (const auto& f : files) {
    QFile file(QDir(folder_.path()).filePath(f.Name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(f.Bytes);
  }
  const QFileInfo sprite(QString::fromStdString(WriteSprite("hero.was", 1, 2)));
  MyGlobal->OpenFile(sprite.filePath().toStdString());
  const QLocale china(QLocale::Chinese, QLocale::China);
  for (QAction* command : {Form1->OpenMenu, Form1->SaveAsMenu}) {
    SCOPED_TRACE(command->text().toStdString());
    answerer_.Then([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      dialog->setDirectory(folder_.path());
      const auto* details = dialog->findChild<QTreeView*>("treeView");
      const auto cell = [&](const char* name, int column) {
        const auto* files = qobject_cast<const QFileSystemModel*>(details->model());
        return ShownText(details,
                         files->index(QDir(folder_.path()).filePath(name)).siblingAtColumn(column));
      };
      // Qt's file model fills in the details from a thread of its own.
      EXPECT_TRUE(QTest::qWaitFor(
          [&] {
            return !cell("frames", 2).isEmpty() && !cell("hero.was", 3).isEmpty() &&
                   std::all_of(std::begin(files), std::end(files),
                               [&](const auto& f) { return !cell(f.Name, 2).isEmpty(); });
          },
          kWaitMs));
      EXPECT_EQ(cell("frames", 2), QStringLiteral("文件夹"));
      EXPECT_EQ(cell("hero.was", 1), china.formattedDataSize(sprite.size()));
      EXPECT_EQ(cell("hero.was", 3), china.toString(sprite.lastModified(), QLocale::ShortFormat));
      for (const QString& text : ShownTexts(dialog))
        EXPECT_FALSE(HasLatinWord(text)) << text.toStdString();
      dialog->reject();
    });
    command->trigger();
  }
}

}  // namespace
