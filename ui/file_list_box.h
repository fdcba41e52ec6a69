#pragma once

#include <functional>
#include <string>

#include <QListWidget>

// Lists the names (not paths) of the files in one folder that match a mask. A folder that cannot
// be listed shows as an empty list. OnChange runs when the user's selection changes.
class TFileListBox : public QListWidget {
 public:
  explicit TFileListBox(QWidget* parent = nullptr);

  void SetMask(const std::string& mask) { mask_ = mask; }
  const std::string& Mask() const { return mask_; }
  // Lists folder anew; afterwards no item is selected.
  void SetDirectory(const std::string& folder);
  const std::string& Directory() const { return folder_; }
  void SetItemHeight(int height);

  int ItemIndex() const;
  // Folder, separator and name of the selected item; empty when none is selected.
  std::string FileName() const;

  std::function<void()> OnChange;

 private:
  std::string mask_ = "*";
  std::string folder_;
};
