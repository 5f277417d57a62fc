/*
 * Draws the toolbar and navigation pictures as line art, so they scale to whatever box the caller
 * gives. Each base shape is a small function that works in a fixed 100 by 100 space and uses the
 * pen and brush already set on the painter. draw_glyph maps that space onto the target box, picks
 * the shape and then lays the optional sign over it, in that order, because the sign's disc has to
 * cover the shape's lines. glyph_pixmap runs the same path on a fresh transparent pixmap.
 */
#include "shell/menu/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace shell {
namespace {

// Shapes are drawn in a 100 × 100 box.
void docShape(QPainter& p) {
  // The outline runs straight from (62, 6) to (82, 26) and so cuts off the top right corner; the
  // two lines after the path add the folded flap there.
  QPainterPath page;
  page.moveTo(18, 6);
  page.lineTo(62, 6);
  page.lineTo(82, 26);
  page.lineTo(82, 94);
  page.lineTo(18, 94);
  page.closeSubpath();
  p.drawPath(page);
  p.drawLine(QPointF(62, 6), QPointF(62, 26));
  p.drawLine(QPointF(62, 26), QPointF(82, 26));
  for (int y : {42, 56, 70}) p.drawLine(QPointF(30, y), QPointF(70, y));
}

void coinShape(QPainter& p) {
  p.drawEllipse(QRectF(10, 10, 80, 80));
  p.drawEllipse(QRectF(20, 20, 60, 60));
  // A yen/yuan sign.
  p.drawLine(QPointF(38, 32), QPointF(50, 50));
  p.drawLine(QPointF(62, 32), QPointF(50, 50));
  p.drawLine(QPointF(50, 50), QPointF(50, 70));
  p.drawLine(QPointF(40, 52), QPointF(60, 52));
  p.drawLine(QPointF(40, 61), QPointF(60, 61));
}

void bankShape(QPainter& p) {
  QPainterPath roof;
  roof.moveTo(8, 34);
  roof.lineTo(50, 8);
  roof.lineTo(92, 34);
  roof.closeSubpath();
  p.drawPath(roof);
  for (int x : {20, 40, 60, 80}) p.drawLine(QPointF(x, 40), QPointF(x, 78));
  p.drawLine(QPointF(10, 84), QPointF(90, 84));
  p.drawLine(QPointF(6, 92), QPointF(94, 92));
}

void boxesShape(QPainter& p) {
  p.drawRect(QRectF(10, 52, 38, 38));
  p.drawRect(QRectF(52, 52, 38, 38));
  p.drawRect(QRectF(31, 12, 38, 38));
  // The same three rectangles again: each gets a strip from the middle of its top edge 12 units
  // down. Move a box above and its twin in this list has to move too.
  for (const QRectF& r : {QRectF(10, 52, 38, 38), QRectF(52, 52, 38, 38), QRectF(31, 12, 38, 38)})
    p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.top() + 12));
}

void chartShape(QPainter& p) {
  p.drawLine(QPointF(10, 8), QPointF(10, 90));
  p.drawLine(QPointF(10, 90), QPointF(94, 90));
  p.drawRect(QRectF(20, 58, 14, 30));
  p.drawRect(QRectF(42, 38, 14, 50));
  p.drawRect(QRectF(64, 18, 14, 70));
}

void pieShape(QPainter& p) {
  p.drawEllipse(QRectF(10, 14, 76, 76));
  p.drawLine(QPointF(48, 52), QPointF(48, 14));
  p.drawLine(QPointF(48, 52), QPointF(84, 62));
  // drawPie counts in sixteenths of a degree, anticlockwise from three o'clock: this slice starts
  // at 20 degrees and spans 70, so it ends straight up. Its circle is the first one moved 6 right
  // and 8 up, which makes the slice stand out from the pie.
  p.drawPie(QRectF(16, 6, 76, 76), 16 * 20, 16 * 70);
}

void tagShape(QPainter& p) {
  QPainterPath tag;
  tag.moveTo(50, 8);
  tag.lineTo(90, 8);
  tag.lineTo(90, 48);
  tag.lineTo(46, 92);
  tag.lineTo(6, 52);
  tag.closeSubpath();
  p.drawPath(tag);
  p.drawEllipse(QRectF(70, 18, 10, 10));
}

void bookShape(QPainter& p) {
  QPainterPath left, right;
  left.moveTo(50, 22);
  left.quadTo(30, 10, 8, 16);
  left.lineTo(8, 84);
  left.quadTo(30, 78, 50, 90);
  left.closeSubpath();
  right.moveTo(50, 22);
  right.quadTo(70, 10, 92, 16);
  right.lineTo(92, 84);
  right.quadTo(70, 78, 50, 90);
  right.closeSubpath();
  p.drawPath(left);
  p.drawPath(right);
  for (int y : {36, 50, 64}) {
    p.drawLine(QPointF(18, y - 4), QPointF(40, y));
    p.drawLine(QPointF(60, y), QPointF(82, y - 4));
  }
}

void padlockShape(QPainter& p) {
  p.drawRoundedRect(QRectF(16, 44, 68, 48), 8, 8);
  QPainterPath shackle;
  shackle.moveTo(30, 44);
  shackle.lineTo(30, 30);
  // arcTo takes whole degrees, unlike drawArc and drawPie. Starting at 180 with a sweep of -180 it
  // goes clockwise over the top, from (30, 28) to (70, 28). The right leg then stops at y 36,
  // short of the body's top at 44, so the lock looks open.
  shackle.arcTo(QRectF(30, 8, 40, 40), 180, -180);
  shackle.lineTo(70, 36);
  p.drawPath(shackle);
  p.drawEllipse(QRectF(44, 60, 12, 12));
}

void doorShape(QPainter& p) {
  p.drawRect(QRectF(14, 8, 48, 84));
  p.drawEllipse(QRectF(50, 48, 6, 6));
  p.drawLine(QPointF(58, 50), QPointF(94, 50));
  p.drawLine(QPointF(94, 50), QPointF(80, 36));
  p.drawLine(QPointF(94, 50), QPointF(80, 64));
}

// Eight teeth stand 45 degrees apart, each made of four points: foot, tip, tip, foot. For i = 1
// they lie at 30, 36, 54 and 60 degrees, with radius 33 at the feet and 44 at the tips; the next
// tooth begins at 75, and the straight line between is the gap.
void gearShape(QPainter& p) {
  const QPointF c(50, 50);
  QPainterPath gear;
  auto at = [&](double deg, double r) {
    const double a = qDegreesToRadians(deg);
    return QPointF(c.x() + r * qCos(a), c.y() + r * qSin(a));
  };
  for (int i = 0; i < 8; ++i) {
    const double a = i * 45.0;
    // The first point must be a moveTo, or the path would begin with a stray line from the origin.
    if (i == 0) gear.moveTo(at(a - 15, 33));
    else gear.lineTo(at(a - 15, 33));
    gear.lineTo(at(a - 9, 44));
    gear.lineTo(at(a + 9, 44));
    gear.lineTo(at(a + 15, 33));
  }
  gear.closeSubpath();
  p.drawPath(gear);
  p.drawEllipse(c, 12, 12);
}

void personShape(QPainter& p) {
  p.drawEllipse(QRectF(32, 8, 36, 36));
  QPainterPath body;
  body.moveTo(12, 92);
  body.quadTo(12, 52, 50, 52);
  body.quadTo(88, 52, 88, 92);
  body.closeSubpath();
  p.drawPath(body);
}

void databaseShape(QPainter& p) {
  p.drawEllipse(QRectF(16, 8, 68, 22));
  p.drawLine(QPointF(16, 19), QPointF(16, 81));
  p.drawLine(QPointF(84, 19), QPointF(84, 81));
  // Start and span of 180 degrees give the lower half of the ellipse. Its ends lie at half height,
  // 70 + 11 = 81, exactly where the two side lines stop.
  p.drawArc(QRectF(16, 70, 68, 22), 180 * 16, 180 * 16);
  p.drawArc(QRectF(16, 30, 68, 22), 180 * 16, 180 * 16);
  p.drawArc(QRectF(16, 50, 68, 22), 180 * 16, 180 * 16);
}

void clipboardShape(QPainter& p) {
  p.drawRoundedRect(QRectF(16, 12, 68, 82), 6, 6);
  p.drawRect(QRectF(36, 6, 28, 12));
  for (int y : {36, 52, 68}) {
    p.drawEllipse(QRectF(26, y - 3, 6, 6));
    p.drawLine(QPointF(40, y), QPointF(74, y));
  }
}

void cardShape(QPainter& p) {
  p.drawRoundedRect(QRectF(6, 20, 88, 62), 8, 8);
  p.drawEllipse(QRectF(16, 34, 22, 22));
  p.drawArc(QRectF(12, 56, 30, 20), 0, 180 * 16);
  for (int y : {40, 52, 64}) p.drawLine(QPointF(50, y), QPointF(84, y));
}

void phoneShape(QPainter& p) {
  p.drawRoundedRect(QRectF(28, 6, 44, 88), 8, 8);
  p.drawRect(QRectF(34, 16, 32, 56));
  p.drawEllipse(QRectF(45, 78, 10, 10));
}

void cartShape(QPainter& p) {
  QPainterPath cart;
  cart.moveTo(4, 14);
  cart.lineTo(18, 14);
  cart.lineTo(30, 66);
  cart.lineTo(82, 66);
  cart.lineTo(92, 28);
  cart.lineTo(22, 28);
  p.drawPath(cart);
  p.drawEllipse(QRectF(30, 74, 14, 14));
  p.drawEllipse(QRectF(68, 74, 14, 14));
}

void chequeShape(QPainter& p) {
  p.drawRect(QRectF(6, 22, 88, 56));
  p.drawLine(QPointF(16, 38), QPointF(60, 38));
  p.drawLine(QPointF(16, 50), QPointF(44, 50));
  QPainterPath sig;
  sig.moveTo(52, 66);
  sig.cubicTo(60, 52, 66, 72, 72, 60);
  sig.cubicTo(76, 54, 80, 66, 86, 62);
  p.drawPath(sig);
}

void arrow(QPainter& p, QPointF from, QPointF to) {
  p.drawLine(from, to);
  // The line is built from the tip backwards. setLength and setAngle keep the first point fixed,
  // so both barbs stay attached to the tip, 9 units long and 35 degrees to either side of the
  // shaft. The two points must differ, since a line without length has no direction.
  const QLineF l(to, from);
  QLineF a = l;
  a.setLength(9);
  a.setAngle(l.angle() + 35);
  QLineF b = l;
  b.setLength(9);
  b.setAngle(l.angle() - 35);
  p.drawLine(a);
  p.drawLine(b);
}

// The sign sits in a 40 × 40 disc in the lower right corner.
void drawSign(QPainter& p, Sign s, const QColor& ground) {
  // Returns before the disc is painted, so a glyph without a sign keeps its lower right corner.
  if (s == Sign::None) return;
  const QRectF disc(58, 58, 40, 40);
  p.save();
  p.setBrush(ground);
  p.drawEllipse(disc);
  // The ground brush is for the disc alone; without this reset the circles of Search and Key would
  // be filled too.
  p.setBrush(Qt::NoBrush);
  const QPointF c = disc.center();
  switch (s) {
    case Sign::In: arrow(p, c - QPointF(0, 12), c + QPointF(0, 12)); break;
    case Sign::Out: arrow(p, c + QPointF(0, 12), c - QPointF(0, 12)); break;
    case Sign::Back: {
      QPainterPath path;
      path.moveTo(c + QPointF(10, 10));
      path.lineTo(c + QPointF(10, -2));
      path.quadTo(c + QPointF(10, -8), c + QPointF(2, -8));
      path.lineTo(c + QPointF(-8, -8));
      p.drawPath(path);
      arrow(p, c + QPointF(-2, -8), c + QPointF(-12, -8));
      break;
    }
    case Sign::Swap:
      arrow(p, c + QPointF(-12, -6), c + QPointF(12, -6));
      arrow(p, c + QPointF(12, 6), c + QPointF(-12, 6));
      break;
    case Sign::Search:
      p.drawEllipse(c + QPointF(-4, -4), 8, 8);
      p.drawLine(c + QPointF(2, 2), c + QPointF(12, 12));
      break;
    case Sign::Pencil:
      p.drawLine(c + QPointF(-10, 10), c + QPointF(10, -10));
      p.drawLine(c + QPointF(-12, 12), c + QPointF(-8, 12));
      break;
    case Sign::Plus:
      p.drawLine(c + QPointF(-11, 0), c + QPointF(11, 0));
      p.drawLine(c + QPointF(0, -11), c + QPointF(0, 11));
      break;
    case Sign::Minus: p.drawLine(c + QPointF(-11, 0), c + QPointF(11, 0)); break;
    case Sign::Key:
      p.drawEllipse(c + QPointF(-6, 0), 6, 6);
      p.drawLine(c + QPointF(0, 0), c + QPointF(13, 0));
      p.drawLine(c + QPointF(9, 0), c + QPointF(9, 6));
      break;
    case Sign::None: break;
  }
  p.restore();
}

}  // namespace

void draw_glyph(QPainter& p, const Glyph& g, const QRectF& box, const QColor& ink, const QColor& ground) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Translation comes before scaling so that the box's corner counts in the caller's units; the
  // other way round the offset would shrink or grow with the picture.
  p.translate(box.topLeft());
  p.scale(box.width() / 100.0, box.height() / 100.0);
  // The width is in units of the 100 box and scales with it: in a box 22 pixels wide a pen of 6
  // comes out at 1.32 pixels.
  QPen pen(ink, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // There is no default branch: a new Shape needs its case here, otherwise just its sign appears.
  switch (g.shape) {
    case Shape::Doc: docShape(p); break;
    case Shape::Coin: coinShape(p); break;
    case Shape::Bank: bankShape(p); break;
    case Shape::Boxes: boxesShape(p); break;
    case Shape::Chart: chartShape(p); break;
    case Shape::Pie: pieShape(p); break;
    case Shape::Tag: tagShape(p); break;
    case Shape::Book: bookShape(p); break;
    case Shape::Padlock: padlockShape(p); break;
    case Shape::Door: doorShape(p); break;
    case Shape::Gear: gearShape(p); break;
    case Shape::Person: personShape(p); break;
    case Shape::Database: databaseShape(p); break;
    case Shape::Clipboard: clipboardShape(p); break;
    case Shape::Card: cardShape(p); break;
    case Shape::Phone: phoneShape(p); break;
    case Shape::Cart: cartShape(p); break;
    case Shape::Cheque: chequeShape(p); break;
  }
  pen.setWidthF(5);
  // The painter holds its own copy of the pen, so the thinner width takes effect only when the pen
  // is set again.
  p.setPen(pen);
  drawSign(p, g.sign, ground);
  p.restore();
}

QPixmap glyph_pixmap(const Glyph& g, int size) {
  QPixmap pm(size, size);
  // A new pixmap has undefined contents, so it is cleared before anything is drawn.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  // One pixel stays free on every side, so size 24 draws in a 22 by 22 box; size must be above 2.
  // The ground is left at its default, which makes a sign's disc white even though the rest of the
  // pixmap is transparent.
  draw_glyph(p, g, QRectF(1, 1, size - 2, size - 2), g.color);
  return pm;
}

}  // namespace shell
