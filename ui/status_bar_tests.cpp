/*
 * Checks the stored panel values without showing the bar, then shows it in a real window to see
 * that wide panels leave the window's size alone.
 */
#include "ui/status_bar.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QTest>

namespace {

TEST(StatusBarTest, PanelsKeepTheirWidthsAndTexts) {
  TStatusBar bar({50, 80, 80, 50});
  ASSERT_EQ(bar.PanelCount(), 4);
  const int widths[] = {50, 80, 80, 50};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(bar.PanelWidth(i), widths[i]);
    EXPECT_EQ(bar.PanelText(i), "");
  }
  bar.SetPanelText(1, "精灵数: 8");
  bar.SetPanelText(2, "帧数: 4");
  bar.SetPanelText(0, "");
  EXPECT_EQ(bar.PanelText(1), "精灵数: 8");
  EXPECT_EQ(bar.PanelText(2), "帧数: 4");
  // Negative widths are stored as 0.
  bar.SetPanelWidth(0, -20);
  EXPECT_EQ(bar.PanelWidth(0), 0);
  // Four panels are numbered 0 to 3, so 4 is the first bad number.
  EXPECT_THROW(bar.SetPanelText(4, "x"), std::out_of_range);
}

TEST(StatusBarTest, WidePanelsDoNotWidenTheWindow) {
  QMainWindow window;
  // The panels add up to 810 pixels, far more than the 300 the window gets. The window takes
  // ownership of the bar.
  auto* bar = new TStatusBar({600, 80, 80, 50});
  window.setStatusBar(bar);
  window.resize(300, 200);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(window.width(), 300);
  EXPECT_EQ(bar->width(), 300);
}

}  // namespace
