#pragma once

#include <functional>
#include <vector>

#include <QGroupBox>
#include <QString>

class QButtonGroup;
class QRadioButton;

// A captioned group of radio buttons in one column. The index runs from -1 (none selected) to
// Count() - 1. OnClick runs whenever the index changes to a new item, from code or from the user;
// clicking the selected item, clearing and adding items run nothing.
class TRadioGroup : public QGroupBox {
 public:
  explicit TRadioGroup(QWidget* parent = nullptr);

  void Clear();
  void Add(const QString& text);
  int Count() const { return static_cast<int>(items_.size()); }
  QString Item(int index) const;

  int ItemIndex() const { return index_; }
  // Clamps index to -1 ... Count() - 1; when that differs from the current index, selects it and
  // runs OnClick before returning.
  void SetItemIndex(int index);

  // The button of item index, for focus chains and for driving the group as a user would.
  QRadioButton* Button(int index) const;

  std::function<void()> OnClick;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UserClicked(int index);
  void ShowIndex();
  void ArrangeItems();

  QButtonGroup* group_;
  std::vector<QRadioButton*> items_;
  int index_ = -1;
};
