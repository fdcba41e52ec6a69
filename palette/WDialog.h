#pragma once

#include <array>
#include <string>

#include <QDialog>

class QLabel;
class QPushButton;
class TFileListBox;
class TTabControl;

// Picks one preset file from the two preset folders beside the program. Only collects the path;
// the caller reads the file. The choice and the tab carry over from one use to the next.
class TWpalDialog : public QDialog {
 public:
  explicit TWpalDialog(QWidget* parent = nullptr);

  // Components, in focus order.
  QPushButton* Ok_Button;
  TTabControl* TabControl1;
  TFileListBox* FileListBox1;
  QPushButton* Cancel_Button;
  QLabel* Label1;

  // Full path of the chosen file; empty until a file is first chosen.
  std::string FileName;
  // Folder listed by each tab.
  std::array<std::string, 2> Folders;

  // Shows the dialog modally; true when it was closed with Ok_Button.
  bool Execute();
  std::string GetFileName() const { return FileName; }

  void FormCreate();
  void FormShow();
  void TabControl1Change();
  void FileListBox1Change();
  void Ok_ButtonClick();
  void Cancel_ButtonClick();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
};

extern TWpalDialog* WpalDialog;
