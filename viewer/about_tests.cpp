/*
 * Tests the modal window by queuing answers first and then triggering the menu action or tool
 * button, which returns only once an answer has closed the window.
 */
#include "viewer/about.h"

#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include "ui/label.h"
#include "viewer/testing/window_test_support.h"
#include "viewer/web_addresses.h"

namespace {

using AboutFormTest = WindowTest;

TEST_F(AboutFormTest, OpensFromMenuAndToolButtonAndClosesWithOkOrCloseBox) {
  TUrlRecorder browser;
  int shown = 0;
  answerer_
      .Then([&](QWidget* modal) {
        ++shown;
        EXPECT_EQ(modal, AboutForm);
        EXPECT_EQ(AboutForm->windowTitle(), "关于 Vistel2.0 正式版");
        EXPECT_EQ(AboutForm->size(), QSize(401, 129));
        EXPECT_EQ(AboutForm->Label3->text(), kAboutBlogAddress);
        EXPECT_EQ(AboutForm->Image1->geometry(), QRect(8, 8, 104, 104));
        EXPECT_EQ(AboutForm->focusWidget(), AboutForm->Button1);
        // The address opens as written and the window stays.
        QTest::mouseClick(AboutForm->Label3, Qt::LeftButton);
        EXPECT_TRUE(AboutForm->isVisible());
        QTest::mouseClick(AboutForm->Button1, Qt::LeftButton);
      })
      .Then([&](QWidget* modal) {
        ++shown;
        EXPECT_EQ(modal, AboutForm);
        AboutForm->close();  // the close box
      });

  Form1->Vistel20A1->trigger();
  EXPECT_FALSE(AboutForm->isVisible());
  QTest::mouseClick(Form1->ToolBar1->widgetForAction(Form1->ToolButton6), Qt::LeftButton);
  EXPECT_FALSE(AboutForm->isVisible());
  // Without this count the expectations inside the answers could be skipped unnoticed.
  EXPECT_EQ(shown, 2);
  // Asserted, as the next line would index an empty list if the click had opened nothing.
  ASSERT_EQ(browser.Opened.size(), 1);
  EXPECT_EQ(browser.Opened[0].toString(), kAboutBlogAddress);
}

TEST_F(AboutFormTest, SpriteKeepsAnimatingBehindTheAboutWindow) {
  MyGlobal->OpenFile(WriteSprite("fly.was", 1, 4));
  bool advanced = false;
  answerer_.Then([&](QWidget*) {
    // Runs the event loop for up to two seconds until the frame leaves 0. The result is checked
    // after the window closes, because the click has to follow even a failed wait, or the trigger
    // below would not return.
    advanced = QTest::qWaitFor([] { return MyGlobal->GetCurrentFrame() != 0; }, 2000);
    AboutForm->Button1->click();
  });
  Form1->Vistel20A1->trigger();
  EXPECT_TRUE(advanced);
}

}  // namespace
