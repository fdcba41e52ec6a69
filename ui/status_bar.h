#pragma once

#include <QStatusBar>
#include <QString>
#include <vector>

// A status bar of text panels side by side from the left, each of a set width. Panels that do
// not fit are cut off at the right edge; the panels never widen the window.
class TStatusBar : public QStatusBar {
 public:
  explicit TStatusBar(const std::vector<int>& panelWidths, QWidget* parent = nullptr);

  int PanelCount() const { return static_cast<int>(panels_.size()); }
  int PanelWidth(int panel) const;
  // A width below 0 counts as 0.
  void SetPanelWidth(int panel, int width);
  QString PanelText(int panel) const;
  void SetPanelText(int panel, const QString& text);

  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct TPanel {
    int Width = 0;
    QString Text;
  };
  std::vector<TPanel> panels_;
};
