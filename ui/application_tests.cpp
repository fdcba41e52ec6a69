/*
 * Checks how the application treats exceptions that leave event handlers and timer slots, and that
 * Qt's dialogs and file type names read Chinese. Events pass through the running application's
 * notify, so a TApplication must exist before these tests start. The error tests queue their
 * answer on a TModalAnswerer before anything throws, because the error box is modal and blocks
 * until it is answered; what the box showed is then compared through a TBoxSeen.
 */
#include "ui/application.h"

#include <gtest/gtest.h>

#include <QAbstractFileIconProvider>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <stdexcept>

#include "platform/error.h"
#include "ui/file_dialog.h"
#include "ui/testing/modal_answerer.h"

namespace {

// Runs its action when it receives a user event, as a window's handler would.
class TActor : public QObject {
 public:
  std::function<void()> Action;
  int Handled = 0;

  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) return QObject::event(event);
    // Counted before Action runs, so an action that throws still counts as handled.
    ++Handled;
    Action();
    return true;
  }
};

struct TThrowCase {
  const char* Name;
  std::function<void()> Throw;
  QString Message;
};

TEST(ApplicationTest, ErrorFromAHandlerIsShownAndTheProgramGoesOn) {
  // One case throws the program's own exception type and the other a standard one; notify catches
  // both as std::exception and shows what() as the text.
  const TThrowCase cases[] = {
      {"system error", [] { throw Exception("文件格式错误"); }, "文件格式错误"},
      {"standard error", [] { throw std::out_of_range("index 7"); }, "index 7"},
  };
  for (const TThrowCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TActor actor;
    actor.Action = c.Throw;
    TBoxSeen seen;
    TModalAnswerer answerer;
    // Must be queued before the event is sent, since sendEvent returns only after the error box
    // has closed.
    answerer.Then(PressBoxButton(QMessageBox::Ok, &seen));

    QEvent event(QEvent::User);
    // False comes from the catch branch of notify. TActor::event itself returns true once its
    // action ends normally, as the second send below shows.
    EXPECT_FALSE(QCoreApplication::sendEvent(&actor, &event));
    EXPECT_EQ(seen.Text, c.Message);
    EXPECT_EQ(seen.Icon, QMessageBox::Critical);
    EXPECT_EQ(seen.Buttons, QMessageBox::Ok);
    EXPECT_EQ(answerer.Pending(), 0);

    // The next event is handled as usual.
    actor.Action = [] {};
    EXPECT_TRUE(QCoreApplication::sendEvent(&actor, &event));
    EXPECT_EQ(actor.Handled, 2);
    EXPECT_TRUE(answerer.Unexpected().isEmpty());
  }
}

TEST(ApplicationTest, ErrorFromATimerSlotLeavesTheEventLoopRunning) {
  TBoxSeen seen;
  TModalAnswerer answerer;
  answerer.Then(PressBoxButton(QMessageBox::Ok, &seen));
  QEventLoop loop;
  // The throwing timer is due at once and the quitting one 50 ms later. If the exception escaped
  // notify it would leave exec as well, so reaching the checks below shows that the loop survived
  // it.
  QTimer::singleShot(0, [] { throw Exception("无法打开文件"); });
  QTimer::singleShot(50, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(seen.Text, "无法打开文件");
  EXPECT_EQ(answerer.Pending(), 0);
}

// Qt's own texts are translated; the texts the program sets stay as they are.
TEST(ApplicationTest, StandardDialogsAndButtonsSpeakChinese) {
  // The box is never shown: its button texts are set when the buttons are made. Its own text holds
  // "OK" to show that only the button of that name is translated.
  QMessageBox box(QMessageBox::Question, "提示", "OK?", QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(box.button(QMessageBox::Ok)->text(), "确定");
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), "取消");
  EXPECT_EQ(box.text(), "OK?");

  const struct {
    QFileDialog::AcceptMode Mode;
    QDialogButtonBox::StandardButton Accept;
    QString Title, AcceptText;
  } cases[] = {
      {QFileDialog::AcceptOpen, QDialogButtonBox::Open, "打开", "打开(&O)"},
      {QFileDialog::AcceptSave, QDialogButtonBox::Save, "另存为", "保存(&S)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title.toStdString());
    QFileDialog dialog;
    // Only the dialog Qt draws itself has child widgets to look up; a native one would leave
    // nothing to inspect.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(c.Mode);
    QStringList labels;
    // These are Qt's internal object names, so a failure here can mean that Qt renamed a label,
    // not that a translation is lacking.
    for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
      labels << dialog.findChild<QLabel*>(name)->text();
    EXPECT_EQ(labels, (QStringList{"查找范围：", "文件名称(&N)：", "文件类型："}));
    auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
    EXPECT_EQ(buttons->button(c.Accept)->text(), c.AcceptText);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), "取消");
    EXPECT_EQ(dialog.windowTitle(), c.Title);
  }
}

// The file types the dialogs name: those Qt's translation lacks from the program's own, the
// others in the user interface's locale, whatever the system's.
TEST(ApplicationTest, FileTypesAreNamedInChinese) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QDir here(folder.path());
  ASSERT_TRUE(here.mkdir("frames"));
  QFile bytes(here.filePath("data"));  // bytes no file type claims
  ASSERT_TRUE(bytes.open(QIODevice::WriteOnly));
  // The length is passed because the data begins with a zero byte, where a plain C string would
  // end.
  bytes.write(QByteArray("\0\x01\xfe\xff", 4));
  bytes.close();
  // Windows makes a link as a shortcut, whose name ends in .lnk.
  ASSERT_TRUE(QFile::link(here.filePath("gone.was"), here.filePath("lost.lnk")));
  const struct {
    QString Path, Type;
  } cases[] = {
      {QDir::rootPath(), "驱动器"},
      {here.filePath("frames"), "文件夹"},
      {here.filePath("lost.lnk"), "快捷方式"},  // a link to nothing
      {here.filePath("data"), "未知"},
  };
  QWidget owner;
  const TFileDialog dialog(TFileDialog::TKind::Open, &owner);
  // TFileDialog does not expose its QFileDialog, but makes it a child of owner, where it can be
  // found. The icon provider is the one the constructor installed, so its folder name is tested
  // too.
  const QAbstractFileIconProvider* types = owner.findChild<QFileDialog*>()->iconProvider();
  for (const auto& c : cases)
    EXPECT_EQ(types->type(QFileInfo(c.Path)), c.Type) << c.Path.toStdString();
}

}  // namespace
