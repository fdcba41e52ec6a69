/*
 * Lets the user pick a .wpal preset file from a few fixed folders, one to a tab. Showing the
 * dialog or changing the tab points the file list at that tab's folder, and selecting a file
 * stores its path in FileName and its name in the label. OK closes the dialog only once FileName
 * is set. Execute returns true for OK alone, yet FileName keeps the last selection after a cancel
 * too.
 */
#include "palette/WDialog.h"

#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "palette/preset_folders.h"
#include "ui/file_list_box.h"
#include "ui/handler_guard.h"
#include "ui/label.h"
#include "ui/message_boxes.h"
#include "ui/modal_window.h"
#include "ui/tab_control.h"

TWpalDialog* WpalDialog = nullptr;

namespace {
QFont SongTi() {
  QFont font;
  font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun")});
  // A size in pixels keeps the text in step with the 13-pixel list rows and label.
  font.setPixelSize(13);
  return font;
}
}  // namespace

TWpalDialog::TWpalDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setFixedSize(424, 282);
  move(369, 370);
  setWindowTitle(QStringLiteral("神奇调色板"));

  auto makeButton = [this](const QString& caption, int left, void (TWpalDialog::*h)()) {
    auto* button = new QPushButton(caption, this);
    button->setGeometry(left, 240, 75, 25);
    // Otherwise QDialog would let Enter press one of the buttons.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, h] { RunGuarded([&] { (this->*h)(); }); });
    return button;
  };

  // Made in focus order.
  Ok_Button = makeButton(QStringLiteral("确定"), 240, &TWpalDialog::Ok_ButtonClick);

  TabControl1 = new TTabControl(this);
  TabControl1->setGeometry(8, 16, 409, 209);
  // Tabs follow the order of kPresetFolderNames, as Folders does, so a tab's index also finds its
  // folder.
  for (const char* name : kPresetFolderNames) TabControl1->AddTab(QString::fromUtf8(name));
  // Set after the tabs are added, so that adding them cannot call the handler before FileListBox1
  // exists.
  TabControl1->OnChange = [this] { TabControl1Change(); };

  FileListBox1 = new TFileListBox(TabControl1);
  FileListBox1->setGeometry(32, 8, 369, 193);
  FileListBox1->SetMask("*.wpal");
  FileListBox1->setFont(SongTi());
  FileListBox1->SetItemHeight(13);
  FileListBox1->OnChange = [this] { FileListBox1Change(); };

  Cancel_Button = makeButton(QStringLiteral("取消"), 328, &TWpalDialog::Cancel_ButtonClick);

  Label1 = new QLabel(this);
  Label1->setGeometry(32, 248, 109, 13);
  Label1->setFont(SongTi());

  // Comes last because it clears Label1.
  FormCreate();
}

bool TWpalDialog::Execute() { return ExecModalOverOpener(*this) == QDialog::Accepted; }

void TWpalDialog::FormCreate() {
  for (std::size_t t = 0; t < Folders.size(); ++t) Folders[t] = PresetFolder(kPresetFolderNames[t]);
  FileName.clear();
  Label1->clear();
}

void TWpalDialog::FormShow() { TabControl1Change(); }

void TWpalDialog::TabControl1Change() {
  const int tab = TabControl1->TabIndex();
  if (tab < 0) {
    FileListBox1->clear();
    return;
  }
  FileListBox1->SetDirectory(Folders.at(tab));
}

void TWpalDialog::FileListBox1Change() {
  const int index = FileListBox1->ItemIndex();
  // Without a selected item the earlier choice stays, so OK can still accept it.
  if (index < 0) return;
  SetElidedText(Label1, FileListBox1->item(index)->text());
  FileName = FileListBox1->FileName();
}

void TWpalDialog::Ok_ButtonClick() {
  if (FileName.empty()) {
    ShowMessage("请先选择你需要的配置文件！");
    return;
  }
  accept();
}

void TWpalDialog::Cancel_ButtonClick() { reject(); }

void TWpalDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous events come from the window system, as on restoring a minimized window, and must
  // not reload the list.
  if (!event->spontaneous()) FormShow();
}

// Neither button answers Escape.
void TWpalDialog::keyPressEvent(QKeyEvent* event) {
  // QDialog would reject the dialog on Escape, so the key is used up here.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
