/*
 * Builds a small fixed-size window that stays on top, with an editable note and two buttons, of
 * which only the second is enabled and connected; its click goes through RunGuarded to reject().
 */
#include "palette/input.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/handler_guard.h"

TInputForm* InputForm = nullptr;

TInputForm::TInputForm(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setFixedSize(274, 215);
  move(472, 324);
  setWindowTitle(QStringLiteral("自定义分段"));

  Memo1 = new QPlainTextEdit(QStringLiteral("请自行添加\"自定义分段\"模块的功能"), this);
  Memo1->setGeometry(8, 8, 257, 153);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  Button1 = new QPushButton(QStringLiteral("确定"), this);
  Button1->setGeometry(56, 176, 75, 25);
  // Without autoDefault on either button, the dialog has no default button for Enter to press.
  Button1->setAutoDefault(false);
  Button1->setEnabled(false);

  Button2 = new QPushButton(QStringLiteral("取消"), this);
  Button2->setGeometry(144, 176, 75, 25);
  Button2->setAutoDefault(false);
  connect(Button2, &QPushButton::clicked, this, [this] { RunGuarded([this] { Button2Click(); }); });
}

void TInputForm::Button2Click() { reject(); }
