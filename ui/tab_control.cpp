/*
 * Wraps a vertical QTabBar in a frame and forwards its change signal to OnChange, under
 * RunGuarded.
 */
#include "ui/tab_control.h"

#include <QSignalBlocker>
#include <QTabBar>

#include "ui/handler_guard.h"

TTabControl::TTabControl(QWidget* parent) : QFrame(parent), tabs_(new QTabBar(this)) {
  setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  tabs_->setShape(QTabBar::RoundedWest);
  tabs_->setExpanding(false);
  tabs_->setDrawBase(false);
  connect(tabs_, &QTabBar::currentChanged, this, [this] {
    RunGuarded([this] {
      if (OnChange) OnChange();
    });
  });
}

void TTabControl::AddTab(const QString& text) {
  // QTabBar selects the first tab added by itself and signals it; blocked, filling the control
  // does not run OnChange.
  const QSignalBlocker blocker(tabs_);
  tabs_->addTab(text);
  tabs_->adjustSize();
}

int TTabControl::TabIndex() const { return tabs_->currentIndex(); }

// Runs OnChange through the bar's signal when the index really changes.
void TTabControl::SetTabIndex(int index) { tabs_->setCurrentIndex(index); }
