#pragma once
// Flat pictures of the toolbar and the navigation page, drawn in code: a
// base shape with an optional small sign in its lower right corner.
#include <QColor>
#include <QPixmap>
#include <QRectF>

class QPainter;

namespace shell {

enum class Shape { Doc, Coin, Bank, Boxes, Chart, Pie, Tag, Book, Padlock, Door, Gear, Person, Database, Clipboard, Card, Phone, Cart, Cheque };
enum class Sign { None, In, Out, Back, Swap, Search, Pencil, Plus, Minus, Key };

struct Glyph {
  Shape shape;
  Sign sign = Sign::None;
  QColor color;
};

// Draws the glyph's lines in `ink` inside box; its sign sits on a disc of
// `ground`.
void draw_glyph(QPainter& p, const Glyph& g, const QRectF& box, const QColor& ink,
                const QColor& ground = Qt::white);
// A square picture of the glyph in its own colour on a transparent ground.
QPixmap glyph_pixmap(const Glyph& g, int size);

}  // namespace shell
