/*
 * Keeps a list of panel widths and texts and paints them itself, left to right. Changing a width
 * or a text only stores it and schedules a repaint; positions are worked out afresh in each paint,
 * so no layout has to be kept in step.
 */
#include "ui/status_bar.h"

#include <qdrawutil.h>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int kPanelTextIndent = 2;  // pixels between a panel's frame and its text

}  // namespace

TStatusBar::TStatusBar(const std::vector<int>& panelWidths, QWidget* parent) : QStatusBar(parent) {
  for (int width : panelWidths) panels_.push_back({std::max(width, 0), QString()});
}

// Panel numbers start at 0; at() throws std::out_of_range for a bad one, here and in the other
// panel methods.
int TStatusBar::PanelWidth(int panel) const { return panels_.at(panel).Width; }

void TStatusBar::SetPanelWidth(int panel, int width) {
  panels_.at(panel).Width = std::max(width, 0);
  update();
}

QString TStatusBar::PanelText(int panel) const { return panels_.at(panel).Text; }

void TStatusBar::SetPanelText(int panel, const QString& text) {
  panels_.at(panel).Text = text;
  update();
}

// A minimum width of 0 lets the window be narrower than the panels' total; the height stays the
// style's.
QSize TStatusBar::minimumSizeHint() const { return {0, QStatusBar::minimumSizeHint().height()}; }

void TStatusBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  int left = 0;
  for (const TPanel& panel : panels_) {
    // Each panel starts where the one before ends: widths 50, 80, 80 start at 0, 50 and 130.
    const QRect frame(left, 0, panel.Width, height());
    left += panel.Width;
    if (frame.width() == 0) continue;
    qDrawShadePanel(&painter, frame, palette(), true, 1);
    const QRect textRect = frame.adjusted(kPanelTextIndent, 0, -kPanelTextIndent, 0);
    // Text longer than its panel is cut at the frame instead of running into the next panel.
    painter.setClipRect(frame);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, panel.Text);
    painter.setClipping(false);
  }
}
