#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TLabel;

// The About window: product line, credit line, the web log's address (a link), a notice line
// and a picture. Made once, shown modally, hidden again when it closes.
class TAboutForm : public QDialog {
 public:
  explicit TAboutForm(QWidget* parent = nullptr);

  // Components, in declaration order. Owned by the window.
  QLabel* Label1;
  QLabel* Label2;
  TLabel* Label3;
  QPushButton* Button1;
  QLabel* Label4;
  QLabel* Image1;

  void Label3Click();
  void Button1Click();
};

extern TAboutForm* AboutForm;
