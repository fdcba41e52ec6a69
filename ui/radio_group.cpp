#include "ui/radio_group.h"

#include <algorithm>

#include <QButtonGroup>
#include <QRadioButton>

#include "ui/handler_guard.h"

namespace {
// Indent of the items from the frame's left edge.
constexpr int kLeftMargin = 8;
}  // namespace

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent), group_(new QButtonGroup(this)) {
  connect(group_, &QButtonGroup::idClicked, this,
          [this](int id) { RunGuarded([&] { UserClicked(id); }); });
}

void TRadioGroup::Clear() {
  for (QRadioButton* item : items_) {
    group_->removeButton(item);
    item->hide();
    // Deferred, since the clear may run inside a handler started by one of these buttons.
    item->deleteLater();
  }
  items_.clear();
  index_ = -1;
}

void TRadioGroup::Add(const QString& text) {
  auto* item = new QRadioButton(text, this);
  // In the focus chain right after the group's other items, not after the window's last control.
  // The chain is only linked from a focusable widget, so the group takes focus for this step.
  if (items_.empty()) {
    const Qt::FocusPolicy policy = focusPolicy();
    setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(this, item);
    setFocusPolicy(policy);
  } else {
    QWidget::setTabOrder(items_.back(), item);
  }
  group_->addButton(item, Count());
  items_.push_back(item);
  ArrangeItems();
  item->show();
}

QString TRadioGroup::Item(int index) const { return items_.at(index)->text(); }

QRadioButton* TRadioGroup::Button(int index) const { return items_.at(index); }

void TRadioGroup::SetItemIndex(int index) {
  index = std::clamp(index, -1, Count() - 1);
  if (index == index_) return;
  index_ = index;
  ShowIndex();
  if (OnClick) OnClick();
}

void TRadioGroup::UserClicked(int index) {
  if (index == index_) return;
  SetItemIndex(index);
}

void TRadioGroup::ShowIndex() {
  if (index_ >= 0) {
    items_[index_]->setChecked(true);
    return;
  }
  // An exclusive group refuses to uncheck its last checked button.
  group_->setExclusive(false);
  for (QRadioButton* item : items_) item->setChecked(false);
  group_->setExclusive(true);
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  ArrangeItems();
}

// Items share the height inside the frame evenly, each centred in its share.
void TRadioGroup::ArrangeItems() {
  if (items_.empty()) return;
  const QRect inside = contentsRect();
  const int share = std::max(1, inside.height() / Count());
  const int maxWidth = std::max(0, inside.width() - 2 * kLeftMargin);
  for (int i = 0; i < Count(); ++i) {
    const QSize hint = items_[i]->sizeHint();
    const int h = std::min(hint.height(), share);
    items_[i]->setGeometry(inside.left() + kLeftMargin, inside.top() + i * share + (share - h) / 2,
                           std::min(hint.width(), maxWidth), h);
  }
}
