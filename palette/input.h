#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// Placeholder for a custom-segment editor: a note, a disabled OK and a Cancel that closes it.
class TInputForm : public QDialog {
 public:
  explicit TInputForm(QWidget* parent = nullptr);

  QPlainTextEdit* Memo1;
  QPushButton* Button1;
  QPushButton* Button2;

  void Button2Click();
};

extern TInputForm* InputForm;
