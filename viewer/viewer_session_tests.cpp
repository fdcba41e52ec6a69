/*
 * Checks a session's life from both ends. One test builds it around a plain state and drives the
 * global state, reading the results from the main window's status bar and from a recording shell.
 * The other watches the teardown through a state that reports from its destructor and through the
 * windows' destroyed signals. Both put the session in an inner block, so that its end can be
 * examined afterwards.
 */
#include "viewer/viewer_session.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "palette/WDialog.h"
#include "palette/input.h"
#include "palette/pal.h"
#include "platform/testing/temp_folder.h"
#include "sprite/testing/fixtures.h"
#include "ui/status_bar.h"
#include "viewer/MainForm.h"
#include "viewer/about.h"
#include "viewer/global.h"
#include "viewer/shell.h"

namespace {

// Takes every file as new and records the messages shown.
class TRecordingShell : public TShell {
 public:
  bool FileExists(const std::string&) override { return false; }
  bool AskOkCancel(const std::string&, const std::string&) override { return false; }
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }

  std::vector<std::string> Messages;
};

// The viewer state that notes, when it goes, what of the session is left.
class TWatchedState : public TMyGlobal {
 public:
  struct TLeft {
    bool Ended = false;
    bool GlobalCleared = false;
    int Windows = 0;  // of the five global references, those still set
  };

  explicit TWatchedState(TLeft& left) : left_(left) {}
  // Runs while the session resets its state, so it sees the globals as they are at that moment.
  // The findings go to the caller's TLeft, which must outlive this object.
  ~TWatchedState() override {
    left_.Ended = true;
    left_.GlobalCleared = MyGlobal == nullptr;
    for (const QWidget* window : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(AboutForm),
                                  static_cast<QWidget*>(PalForm), static_cast<QWidget*>(InputForm),
                                  static_cast<QWidget*>(WpalDialog)})
      left_.Windows += window != nullptr;
  }

 private:
  TLeft& left_;
};

// Reads the globals anew at each call, so a call after the session's end gives nulls. The order is
// that of creation, which the teardown test uses as its numbering.
std::vector<QWidget*> FiveWindows() { return {Form1, AboutForm, PalForm, InputForm, WpalDialog}; }

TEST(ViewerSessionTest, MakesTheWindowsHiddenAndAttachesTheShellAndTheMainWindow) {
  const TTempFolder folder;
  const std::string sprite = folder.Write(
      "hero.was", sprite_test::OneImageFile(sprite_test::MakeImage(4, 4, 0, 0, {32, 1})));
  TRecordingShell shell;
  auto state = std::make_unique<TMyGlobal>();
  // Taken before the move, which leaves state empty.
  const TMyGlobal* made = state.get();
  {
    const TViewerSession session(std::move(state), shell);
    EXPECT_EQ(MyGlobal, made);
    for (const QWidget* window : FiveWindows()) {
      ASSERT_NE(window, nullptr);
      EXPECT_FALSE(window->isVisible()) << window->metaObject()->className();
    }
    // The main window is the surface: the status bar shows the file opened.
    MyGlobal->OpenFile(sprite);
    EXPECT_EQ(Form1->StatusBar1->PanelText(0).toStdString(), sprite);
    // The shell shows the message of Save As.
    MyGlobal->SaveFileAs(folder.Path("copy.was"));
    EXPECT_EQ(shell.Messages, std::vector<std::string>{"保存完毕！"});
  }
  EXPECT_EQ(MyGlobal, nullptr);
  for (const QWidget* window : FiveWindows()) EXPECT_EQ(window, nullptr);
}

TEST(ViewerSessionTest, EndsTheStateFirstThenTheWindowsInReverseOrder) {
  TRecordingShell shell;
  TWatchedState::TLeft left;
  std::vector<int> ended;
  {
    const TViewerSession session(std::make_unique<TWatchedState>(left), shell);
    const std::vector<QWidget*> windows = FiveWindows();
    // Qt emits destroyed from the QObject destructor, so each window adds its creation index as it
    // goes. Both left and ended are declared outside the block because these handlers run during
    // the session's end.
    for (int i = 0; i < static_cast<int>(windows.size()); ++i)
      QObject::connect(windows[i], &QObject::destroyed, [&ended, &left, i] {
        EXPECT_TRUE(left.Ended) << "window " << i << " went before the state";
        ended.push_back(i);
      });
  }
  EXPECT_TRUE(left.Ended);
  EXPECT_TRUE(left.GlobalCleared);
  EXPECT_EQ(left.Windows, 5);
  // WpalDialog, created last, has index 4 and goes first; Form1, index 0, goes last.
  EXPECT_EQ(ended, (std::vector<int>{4, 3, 2, 1, 0}));
  EXPECT_EQ(Form1, nullptr);
  EXPECT_EQ(MyGlobal, nullptr);
}

}  // namespace
