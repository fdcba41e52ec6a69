/*
 * Paints the toolbar icons and the About picture with QPainter. MakeImageList1 pairs each theme
 * name with a painting function, and Drawn runs that function on a small pixmap and hands the
 * result to the theme lookup as the fallback. Pixmaps need a running QGuiApplication, so neither
 * public function may be called before it exists.
 */
#include "viewer/main_pictures.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {

constexpr int kPictureSize = 16;

QIcon Drawn(const char* themeName, const std::function<void(QPainter&)>& draw) {
  QPixmap picture(kPictureSize, kPictureSize);
  // A new pixmap has undefined content, so whatever the drawing leaves out has to be cleared
  // first.
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  draw(painter);
  // The painter lets go of the pixmap before the icon takes its copy.
  painter.end();
  return QIcon::fromTheme(themeName, QIcon(picture));
}

void Folder(QPainter& p) {
  p.setPen(QColor(128, 96, 0));
  p.setBrush(QColor(230, 190, 60));
  // Half coordinates keep the one-pixel outline sharp under antialiasing: a line centred on 1.5
  // fills column 1 to 2, while one centred on 2 would blur over two columns.
  p.drawRect(QRectF(1.5, 3.5, 11, 10));
  p.setBrush(QColor(255, 225, 110));
  p.drawPolygon(QPolygonF({{3.5, 7.5}, {15.5, 7.5}, {12.5, 13.5}, {1.5, 13.5}}));
}

// The inner parts are fractions of the box, so one drawing serves every size. In a 13 x 13 box at
// 1.5 the white part starts at x 1.5 + 2.6 = 4.1 and is 7.8 wide and 5.2 high.
void Floppy(QPainter& p, QRectF box) {
  p.setPen(QColor(20, 30, 90));
  p.setBrush(QColor(50, 80, 180));
  p.drawRect(box);
  const qreal w = box.width(), h = box.height();
  p.setBrush(Qt::white);
  p.drawRect(QRectF(box.left() + w * 0.2, box.top(), w * 0.6, h * 0.4));
  p.setBrush(QColor(190, 190, 190));
  p.drawRect(QRectF(box.left() + w * 0.25, box.top() + h * 0.65, w * 0.5, h * 0.35));
}

void SheetWithBrush(QPainter& p) {
  p.setPen(QColor(90, 90, 90));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(1.5, 1.5, 10, 13));
  p.setPen(QPen(QColor(140, 80, 20), 2));
  p.drawLine(QPointF(14, 2), QPointF(8, 9));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(220, 30, 30));
  p.drawEllipse(QPointF(6.5, 11), 2.5, 2.5);
}

void Globe(QPainter& p) {
  p.setPen(QColor(0, 60, 140));
  p.setBrush(QColor(90, 160, 240));
  p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(5, 1.5, 6, 13));
  p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
}

void QuestionMark(QPainter& p) {
  QFont font;
  font.setBold(true);
  font.setPixelSize(16);
  QPainterPath glyph;
  glyph.addText(0, 0, font, "?");
  const QRectF bounds = glyph.boundingRect();
  // The glyph's extent depends on the font found, so its measured centre is moved to (8, 8), the
  // middle of the picture; a centre at (4, -6) would shift by (4, 14).
  glyph.translate(8 - bounds.center().x(), 8 - bounds.center().y());
  p.setPen(QPen(QColor(120, 90, 0), 1));
  p.setBrush(QColor(255, 215, 0));
  p.drawPath(glyph);
}

}  // namespace

std::array<QIcon, 6> MakeImageList1() {
  return {
      Drawn("document-open", Folder),
      Drawn("document-save",
            [](QPainter& p) {
              Floppy(p, {1.5, 1.5, 13, 13});
            }),
      Drawn("document-save-as",
            [](QPainter& p) {
              Floppy(p, {0.5, 0.5, 9, 9});
              // Painted second, this disk covers the first where both overlap, from 6.5 to 9.5
              // each way.
              Floppy(p, {6.5, 6.5, 9, 9});
            }),
      Drawn("applications-graphics", SheetWithBrush),
      Drawn("applications-internet", Globe),
      Drawn("help-about", QuestionMark),
  };
}

QPixmap MakeAboutPicture() {
  constexpr int kSize = 104;
  QImage picture(kSize, kSize, QImage::Format_RGB888);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, kSize, kSize);
  sky.setColorAt(0, QColor(40, 70, 160));
  sky.setColorAt(1, QColor(170, 210, 250));
  // Covers every pixel, which a new QImage leaves uninitialised.
  painter.fillRect(picture.rect(), sky);
  QFont font;
  font.setBold(true);
  font.setPixelSize(58);
  painter.setFont(font);
  painter.setPen(QColor(255, 215, 0));
  painter.drawText(picture.rect(), Qt::AlignCenter, "V2");
  painter.end();
  return QPixmap::fromImage(picture);
}
