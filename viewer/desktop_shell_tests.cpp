/*
 * Runs the shell against message boxes, a temporary folder and a URL recorder. A modal box holds
 * its caller until a button is pressed, so the press is queued first and the call that opens the
 * box comes after it; what the box showed is read from TBoxSeen once the call has returned.
 */
#include "viewer/desktop_shell.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "ui/testing/modal_answerer.h"

namespace {

// The document commands' questions and messages reach the user as the message boxes show them.
TEST(DesktopShellTest, QuestionsAndMessagesAreTheMessageBoxes) {
  TDesktopShell shell;
  for (const QMessageBox::StandardButton button : {QMessageBox::Ok, QMessageBox::Cancel}) {
    TBoxSeen seen;
    TModalAnswerer answerer;
    answerer.Then(PressBoxButton(button, &seen));
    EXPECT_EQ(shell.AskOkCancel("是否覆盖？", "提示"), button == QMessageBox::Ok);
    EXPECT_EQ(seen.Caption, "提示");
    EXPECT_EQ(seen.Text, "是否覆盖？");
    EXPECT_EQ(seen.Icon, QMessageBox::Question);
  }
  TBoxSeen message;
  TModalAnswerer answerer;
  answerer.Then(PressBoxButton(QMessageBox::Ok, &message));
  shell.ShowMessage("保存完毕！");
  EXPECT_EQ(message.Text, "保存完毕！");
  EXPECT_EQ(message.Icon, QMessageBox::NoIcon);
  // With nothing left pending, the message did open a box and use up the queued press.
  EXPECT_EQ(answerer.Pending(), 0);
}

TEST(DesktopShellTest, FileExistsAsksTheFileLayer) {
  QTemporaryDir folder;
  const std::string path = folder.filePath("a.was").toStdString();
  TDesktopShell shell;
  EXPECT_FALSE(shell.FileExists(path));
  QFile file(QString::fromStdString(path));
  // Opening for writing creates the file; it stays empty, since only its existence is asked about.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_TRUE(shell.FileExists(path));
}

TEST(DesktopShellTest, OpensTheAddressAsGiven) {
  TUrlRecorder browser;
  OpenWebAddress("https://zemba.example.org/?a=1");
  ASSERT_EQ(browser.Opened.size(), 1);
  EXPECT_EQ(browser.Opened[0].toString(), "https://zemba.example.org/?a=1");
}

}  // namespace
