/*
 * Checks the message boxes by answering them while they are shown. Each box blocks its caller, so
 * answers are queued first and are used in the order of the boxes; what an answer saw is kept in
 * variables that outlive the call and is compared afterwards.
 */
#include "ui/message_boxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "ui/modal_window.h"
#include "ui/testing/modal_answerer.h"

namespace {

// Holds a lone carriage return, which the box must show as a line feed.
constexpr char kQuestion[] = "文件/tmp/a.was已存在\r是否覆盖？";

struct TAnswerCase {
  const char* Name;
  // A function rather than a ready answer, so each case can bind the TBoxSeen made for its own
  // pass of the loop.
  TModalAnswerer::TAnswer (*Answer)(TBoxSeen*);
  bool Expected;
};

TEST(MessageBoxesTest, QuestionBoxAnswers) {
  const TAnswerCase cases[] = {
      {"OK", [](TBoxSeen* seen) { return PressBoxButton(QMessageBox::Ok, seen); }, true},
      {"Cancel", [](TBoxSeen* seen) { return PressBoxButton(QMessageBox::Cancel, seen); }, false},
      {"closed", [](TBoxSeen* seen) { return EscapeBox(seen); }, false},
  };
  for (const TAnswerCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBoxSeen seen;
    TModalAnswerer answerer;
    answerer.Then(c.Answer(&seen));
    EXPECT_EQ(AskOkCancel(kQuestion, "提示"), c.Expected);
    EXPECT_EQ(seen.Caption, "提示");
    EXPECT_EQ(seen.Text, "文件/tmp/a.was已存在\n是否覆盖？");  // two lines
    EXPECT_EQ(seen.Icon, QMessageBox::Question);
    EXPECT_EQ(seen.Buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(seen.Default, QMessageBox::Ok);
    EXPECT_TRUE(seen.Modal);
    EXPECT_TRUE(answerer.Unexpected().isEmpty());
  }
}

TEST(MessageBoxesTest, PlainMessageAndErrorBoxes) {
  TBoxSeen message, error;
  TModalAnswerer answerer;
  answerer.Then(PressBoxButton(QMessageBox::Ok, &message))
      .Then(PressBoxButton(QMessageBox::Ok, &error));
  ShowMessage("保存完毕！");
  ShowErrorBox("第1帧数据错误");
  EXPECT_EQ(message.Text, "保存完毕！");
  EXPECT_EQ(message.Icon, QMessageBox::NoIcon);
  EXPECT_EQ(message.Buttons, QMessageBox::Ok);
  EXPECT_EQ(message.Caption, QApplication::applicationName());
  EXPECT_EQ(error.Text, "第1帧数据错误");
  EXPECT_EQ(error.Icon, QMessageBox::Critical);
  EXPECT_EQ(error.Buttons, QMessageBox::Ok);
  // Nothing left in the queue proves that both boxes were really shown.
  EXPECT_EQ(answerer.Pending(), 0);
}

// A box that a modal window's handler raises right after a window it opened has closed belongs to
// the modal window, the one open, and never to the closed one, whatever the desktop has done with
// the activation by then; with no window open, a box belongs to none.
TEST(MessageBoxesTest, BoxBelongsToTheWindowOpenWhenItShows) {
  QDialog beneath, chooser;
  beneath.setWindowTitle("beneath");
  chooser.setWindowTitle("chooser");
  QStringList owners;
  // Notes the parent's title, or "none", then closes the box so that the blocked caller goes on.
  const auto ownerOfBox = [&](QWidget* modal) {
    const QWidget* owner = modal->parentWidget();
    owners << (owner ? owner->windowTitle() : "none");
    modal->close();
  };
  TModalAnswerer answerer;
  answerer
      .Then([&](QWidget*) {
        // Deferred to the event loop of beneath, so this answer has returned before the nested
        // window opens and waits for an answer of its own.
        QTimer::singleShot(0, &beneath, [&] {
          ExecModalOverOpener(chooser);
          ShowErrorBox("这可不是有效的调色板配置文件哦！");
          // Ends the outer run, so the message after it is shown with no window open.
          beneath.accept();
        });
      })
      .Then([](QWidget* modal) { qobject_cast<QDialog*>(modal)->accept(); })
      .Then(ownerOfBox)
      .Then(ownerOfBox);
  ExecModalOverOpener(beneath);
  ShowMessage("保存完毕！");
  // The error box belongs to beneath although chooser closed just before it; the later message has
  // no owner.
  EXPECT_EQ(owners, QStringList({"beneath", "none"}));
  EXPECT_EQ(answerer.Pending(), 0);
}

}  // namespace
