#pragma once

#include <functional>

#include <QLineEdit>

// A one-line edit box whose typed characters reach OnKeyPress before ordinary editing. The Enter
// key arrives as character 13 (kEnterKey) and goes no further.
class TEditBox : public QLineEdit {
 public:
  static constexpr char16_t kEnterKey = 13;

  explicit TEditBox(QWidget* parent = nullptr);

  std::function<void(char16_t Key)> OnKeyPress;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};
