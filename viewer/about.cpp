/*
 * Builds the window's widgets at fixed pixel positions and connects its two clickable ones, the
 * link label and the OK button. Both handlers run inside RunGuarded: a click on the link passes
 * the label's text to OpenWebAddress, and OK closes the dialog. The widgets are children of the
 * dialog, which deletes them.
 */
#include "viewer/about.h"

#include <QPushButton>

#include "ui/handler_guard.h"
#include "ui/label.h"
#include "viewer/desktop_shell.h"
#include "viewer/main_pictures.h"
#include "viewer/web_addresses.h"

TAboutForm* AboutForm = nullptr;

namespace {

// Sized in pixels, not points, so the text keeps its proportion to the fixed rectangles whatever
// the screen's DPI.
QFont PixelFont(const char* family, int pixels) {
  QFont font(QString::fromUtf8(family));
  font.setPixelSize(pixels);
  return font;
}

}  // namespace

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle("关于 Vistel2.0 正式版");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(401, 129);
  move(332, 359);
  setFont(PixelFont("MS Sans Serif", 11));
  QPalette face = palette();
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  setPalette(face);

  const QFont labelFont = PixelFont("宋体", 13);
  // Gives back a plain QLabel pointer, so Label3 is cast to TLabel again below; the cast holds
  // because a TLabel was passed in.
  auto label = [this, &labelFont](QLabel* made, const char* text, QRect place) {
    made->setParent(this);
    made->setText(QString::fromUtf8(text));
    made->setFont(labelFont);
    made->setGeometry(place);
    return made;
  };
  Label1 = label(new QLabel, "Vistel Version 2.0", {128, 16, 126, 13});
  Label2 = label(new QLabel, "程序设计: Zemba", {128, 40, 152, 13});
  Label3 = static_cast<TLabel*>(label(new TLabel, kAboutBlogAddress, {128, 72, 203, 13}));
  // A copy, since Label4 still takes labelFont further down and would be underlined too.
  QFont linkFont = labelFont;
  linkFont.setUnderline(true);
  Label3->setFont(linkFont);
  QPalette link = Label3->palette();
  link.setColor(QPalette::WindowText, Qt::blue);
  Label3->setPalette(link);
  Label3->setCursor(Qt::PointingHandCursor);
  Label3->OnClick = [this] { RunGuarded([this] { Label3Click(); }); };

  Button1 = new QPushButton("OK", this);
  Button1->setGeometry(312, 16, 75, 25);
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, [this] { RunGuarded([this] { Button1Click(); }); });

  Label4 = label(new QLabel, "免费软件，欢迎传播", {128, 96, 126, 13});
  Image1 = new QLabel(this);
  Image1->setPixmap(MakeAboutPicture());
  // Takes the picture's own size: at 104 by 104 it ends at x 112, left of the labels at 128.
  Image1->setGeometry(QRect(QPoint(8, 8), Image1->pixmap().size()));
  Button1->setFocus();
}

void TAboutForm::Label3Click() { OpenWebAddress(Label3->text()); }

void TAboutForm::Button1Click() { close(); }
