#include "ui/file_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QLocale>
#include <QStyledItemDelegate>
#include <QTreeView>

#include "ui/file_type_names.h"

namespace {

QString QtPattern(const QString& pattern) { return pattern == "*.*" ? "*" : pattern; }

// The columns of Qt's detail view, those of its file model.
constexpr int kNameColumn = 0, kSizeColumn = 1, kTypeColumn = 2, kDateColumn = 3;

// Qt's file model formats sizes and dates in the system's locale; these cells show them in the
// user interface's (the default locale). A folder's size cell stays empty.
class TDetailsInUiLocale : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const auto* files = qobject_cast<const QFileSystemModel*>(index.model());
    if (!files || option->text.isEmpty()) return;
    const QLocale locale;
    if (index.column() == kSizeColumn)
      option->text = locale.formattedDataSize(files->size(index));
    else if (index.column() == kDateColumn)
      option->text = locale.toString(files->lastModified(index), QLocale::ShortFormat);
  }
};

}  // namespace

QStringList NameFiltersFromPairs(const QString& filter) {
  const QStringList parts = filter.split('|');
  QStringList result;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& pattern : parts[i + 1].split(';', Qt::SkipEmptyParts))
      patterns << QtPattern(pattern.trimmed());
    result << parts[i] + " (" + patterns.join(' ') + ")";
  }
  return result;
}

TFileDialog::TFileDialog(TKind kind, QWidget* owner) : dialog_(new QFileDialog(owner)) {
  dialog_->setOption(QFileDialog::DontUseNativeDialog);
  dialog_->setFileMode(QFileDialog::AnyFile);
  dialog_->setIconProvider(new TFileTypeNames(dialog_));
  if (kind == TKind::Save) {
    dialog_->setAcceptMode(QFileDialog::AcceptSave);
    dialog_->setOption(QFileDialog::DontConfirmOverwrite);
  }
  // The name box of Qt's own dialog, by the name Qt gives it.
  auto* nameBox = dialog_->findChild<QLineEdit*>("fileNameEdit");
  // Qt's dialog selects in its file list the file the name box names and deselects the one named
  // before, edit by edit. Its deselection misses a row numbered like the one it deselects under
  // another folder, as folders typed before they are listed all are (row 0): that folder stays
  // selected and is taken for the chosen file, so Open greys out or Enter changes to it. Each
  // edit starts from no selection instead.
  auto* files = dialog_->findChild<QAbstractItemView*>("listView");
  QObject::connect(nameBox, &QLineEdit::textEdited, files,
                   [files] { files->selectionModel()->clearSelection(); });
  auto* details = dialog_->findChild<QTreeView*>("treeView");
  auto* inUiLocale = new TDetailsInUiLocale(details);
  for (int column : {kSizeColumn, kDateColumn})
    details->setItemDelegateForColumn(column, inUiLocale);
  // Qt sizes these columns for texts in English; in Chinese a size or a type would be cut off.
  // Each is as wide as its longest text, once the file model has filled the details in, and the
  // names take the width left, so that the dates show without scrolling.
  for (int column : {kSizeColumn, kTypeColumn, kDateColumn})
    details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  details->header()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
  // Enter in the name box can end the run while the completion list is open; it closes too.
  QObject::connect(dialog_, &QDialog::finished, nameBox, [nameBox] {
    if (QCompleter* completer = nameBox->completer()) completer->popup()->hide();
  });
}

void TFileDialog::SetFilter(const QString& filter) {
  dialog_->setNameFilters(NameFiltersFromPairs(filter));
}

void TFileDialog::SetDefaultExt(const QString& extension) {
  QString suffix = extension;
  if (suffix.startsWith('*')) suffix.remove(0, 1);
  if (suffix.startsWith('.')) suffix.remove(0, 1);
  dialog_->setDefaultSuffix(suffix);
}

bool TFileDialog::Execute() {
  if (!fileName_.isEmpty()) dialog_->selectFile(fileName_);
  if (!nameFilter_.isEmpty()) dialog_->selectNameFilter(nameFilter_);
  if (dialog_->exec() != QDialog::Accepted || dialog_->selectedFiles().isEmpty()) return false;
  fileName_ = dialog_->selectedFiles().constFirst();
  nameFilter_ = dialog_->selectedNameFilter();
  return true;
}
