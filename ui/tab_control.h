#pragma once

#include <functional>

#include <QFrame>
#include <QString>

class QTabBar;

// A row of tabs along the left edge of a framed area that other controls share: switching tabs
// changes no page, it only runs OnChange. Children placed in the frame sit right of the tabs.
class TTabControl : public QFrame {
 public:
  explicit TTabControl(QWidget* parent = nullptr);

  void AddTab(const QString& text);
  int TabIndex() const;
  void SetTabIndex(int index);
  QTabBar* Tabs() const { return tabs_; }

  // Runs when the user or code selects another tab.
  std::function<void()> OnChange;

 private:
  QTabBar* tabs_;
};
