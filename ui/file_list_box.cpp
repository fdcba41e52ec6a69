/*
 * Shows the files of one folder that match a mask, and reports selection changes through OnChange.
 * SetDirectory stores the folder and fills the rows from it; FileName joins that folder with the
 * selected row, so the two must change together.
 */
#include "ui/file_list_box.h"

#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include "platform/files.h"
#include "ui/handler_guard.h"

namespace {
// Gives every item a fixed height, keeping the width the style asks for.
class TFixedHeightDelegate : public QStyledItemDelegate {
 public:
  TFixedHeightDelegate(int height, QObject* parent)
      : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(height_);
    return size;
  }

 private:
  int height_;
};
}  // namespace

TFileListBox::TFileListBox(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  connect(this, &QListWidget::itemSelectionChanged, this, [this] {
    RunGuarded([this] {
      if (OnChange) OnChange();
    });
  });
}

void TFileListBox::SetDirectory(const std::string& folder) {
  folder_ = folder;
  // Clearing a list with a selection would signal a change. With signals blocked, a refill never
  // calls OnChange, although it leaves nothing selected.
  const QSignalBlocker blocker(this);
  clear();
  for (const std::string& name : ListFiles(folder, mask_)) addItem(QString::fromStdString(name));
}

void TFileListBox::SetItemHeight(int height) {
  // The view does not own its delegate, so the list box is made its parent.
  setItemDelegate(new TFixedHeightDelegate(height, this));
}

int TFileListBox::ItemIndex() const {
  // Single selection mode allows one row at most; -1 stands for none, and FileName then returns an
  // empty string.
  const QList<QListWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? -1 : row(selected.first());
}

std::string TFileListBox::FileName() const {
  const int index = ItemIndex();
  if (index < 0) return {};
  return folder_ + kPathSeparator + item(index)->text().toStdString();
}
