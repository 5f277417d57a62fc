// The page being designed: bands and objects drawn to scale, chosen, moved
// and sized with the mouse or the keys, and references dropped in.
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>

#include "platform/report/designer.h"
#include "platform/report/designer_parts.h"
#include "platform/report/engine.h"
#include "platform/report/expression.h"

namespace report {
using namespace design;

// The view keeps no page data of its own. It reads and changes the designer's template through d_
// and holds just the state of the drag in progress.
DesignView::DesignView(Designer* designer) : QWidget(designer), d_(designer) {
  setObjectName(QStringLiteral("designView"));
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  // Without tracking, move events arrive only while a button is held, and updateCursor could not
  // show what a press would grab.
  setMouseTracking(true);
}

// Dots per inch over 25.4 mm per inch. At 96 dpi this gives about 3.78 pixels per mm at zoom 1 and
// 7.56 at zoom 2.
double DesignView::pxPerMm() const { return logicalDpiX() / 25.4 * zoom; }

// At 4 pixels per mm the paper point (10, 5) lands at (100 + 40, 8 + 20) = (140, 28).
QPointF DesignView::toPx(QPointF mm) const {
  const double k = pxPerMm();
  return {kGutter + mm.x() * k, kTopGap + mm.y() * k};
}

// The inverse of toPx. A point in the gutter comes out with a negative x, which callers have to
// expect.
QPointF DesignView::toMm(QPointF px) const {
  const double k = pxPerMm();
  return {(px.x() - kGutter) / k, (px.y() - kTopGap) / k};
}

// To be called after a change of zoom, paper or band heights, since the size is fixed here. Bands
// taller than the sheet stretch it: margins of 10 + 10 and bands of 320 mm need 340 mm on a 297 mm
// sheet. The closing update() repaints even when the size stays the same.
void DesignView::fit() {
  const Page& p = d_->tpl_.page;
  double h = p.top + p.bottom;
  for (const Band& b : d_->tpl_.bands) h += b.height;
  h = qMax(h, p.paperHeight());
  const double k = pxPerMm();
  setFixedSize(kGutter + qCeil(p.paperWidth() * k) + 24, kTopGap + qCeil(h * k) + 24);
  update();
}

// Only the height of the point counts, so a band is also hit through its name in the gutter. The
// lower edge is exclusive: a point on the border of two bands belongs to the lower one, and a band
// of zero height is not hit at all. Margins give -1.
int DesignView::bandAt(QPointF px) const {
  const QPointF mm = toMm(px);
  const auto& bands = d_->tpl_.bands;
  if (bands.isEmpty()) return -1;
  for (int i = 0; i < bands.size(); ++i) {
    const double top = d_->bandTop(i);
    if (mm.y() >= top && mm.y() < top + bands[i].height) return i;
  }
  return -1;
}

// The reach is 3 pixels at every zoom. Where two edges are both in reach, the earlier band wins.
int DesignView::bandEdgeAt(QPointF px) const {
  if (px.x() < kGutter) return -1;
  for (int i = 0; i < d_->tpl_.bands.size(); ++i) {
    const double bottom = toPx({0, d_->bandTop(i) + d_->tpl_.bands[i].height}).y();
    if (qAbs(px.y() - bottom) <= 3) return i;
  }
  return -1;
}

// Searches from the last object to the first, the reverse of the painting order, so that of two
// overlapping objects the one on top is found.
bool DesignView::itemAt(QPointF px, int& band, int& item) const {
  const auto& bands = d_->tpl_.bands;
  for (int b = int(bands.size()) - 1; b >= 0; --b)
    for (int i = int(bands[b].items.size()) - 1; i >= 0; --i) {
      QRectF r = d_->itemRect(b, i);
      // A level or upright line leaves no area to hit, so lines get 3 more pixels on each side.
      if (bands[b].items[i].kind == ItemKind::Line) r.adjust(-3, -3, 3, 3);
      if (r.contains(px)) {
        band = b;
        item = i;
        return true;
      }
    }
  return false;
}

// mouseMoveEvent and updateCursor test these positions by number, so the order here cannot change
// without them.
QVector<QRectF> DesignView::handles() const {
  QVector<QRectF> out;
  const int b = d_->band_, i = d_->item_;
  if (b < 0 || i < 0) return out;
  const Item& it = d_->tpl_.bands[b].items[i];
  auto box = [](QPointF c) { return QRectF(c.x() - 3, c.y() - 3, 7, 7); };
  const double top = d_->bandTop(b);
  const double left = d_->tpl_.page.left;
  if (it.kind == ItemKind::Line) {
    // Taken from the object's own numbers and not from a rectangle: w and h may be negative, and
    // handle 0 must remain the start of the line whichever way it runs.
    out << box(toPx({left + it.x, top + it.y})) << box(toPx({left + it.x + it.w, top + it.y + it.h}));
    return out;
  }
  const QRectF r = d_->itemRect(b, i);
  const QPointF c = r.center();
  out << box(r.topLeft()) << box({c.x(), r.top()}) << box(r.topRight()) << box({r.right(), c.y()})
      << box(r.bottomRight()) << box({c.x(), r.bottom()}) << box(r.bottomLeft()) << box({r.left(), c.y()});
  return out;
}

// On a small object the squares overlap, and the lowest index wins. With no object chosen the list
// is empty and the result is -1.
int DesignView::handleAt(QPointF px) const {
  const QVector<QRectF> hs = handles();
  for (int i = 0; i < hs.size(); ++i)
    if (hs[i].adjusted(-1, -1, 1, 1).contains(px)) return i;
  return -1;
}

void DesignView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Dark));
  const Template& t = d_->tpl_;
  const Page& page = t.page;
  const double k = pxPerMm();
  // The same height as in fit(), so the drawn paper matches the size the widget was given.
  double content = page.top + page.bottom;
  for (const Band& b : t.bands) content += b.height;
  const double paperHeight = qMax(content, page.paperHeight());
  const QRectF paper(toPx({0, 0}), toPx({page.paperWidth(), paperHeight}));
  p.fillRect(paper, Qt::white);
  p.fillRect(QRectF(0, 0, kGutter - 2, height()), palette().color(QPalette::Window));

  // Margins.
  QPen guide(QColor(170, 190, 220));
  guide.setStyle(Qt::DashLine);
  p.setPen(guide);
  p.drawRect(QRectF(toPx({page.left, page.top}),
                    toPx({page.paperWidth() - page.right, paperHeight - page.bottom})));

  // Bands: a tint for the chosen one, a line under each, the names in the gutter.
  QFont small = font();
  small.setPointSizeF(qMax(7.0, small.pointSizeF() - 1));
  p.setFont(small);
  for (int i = 0; i < t.bands.size(); ++i) {
    const Band& b = t.bands[i];
    const QRectF r = d_->bandRect(i);
    // The tint goes down before the objects; painted later it would cover them.
    if (i == d_->band_) p.fillRect(r, QColor(225, 236, 255));
    QPen sep(QColor(150, 150, 150));
    sep.setStyle(Qt::DotLine);
    p.setPen(sep);
    p.drawLine(QPointF(paper.left(), r.bottom()), QPointF(paper.right(), r.bottom()));
    QString name = Designer::bandCaption(b.kind);
    if (!b.group.isEmpty()) name += QLatin1Char(' ') + b.group;
    const QRectF label(4, r.top(), kGutter - 10, 16);
    p.setPen(i == d_->band_ ? QColor(0, 70, 180) : palette().color(QPalette::WindowText));
    p.drawText(label, Qt::AlignRight | Qt::AlignTop,
               QFontMetrics(small).elidedText(name, Qt::ElideRight, int(label.width())));
  }

  // The objects, painted by the report's own renderer with their texts as written.
  Document doc;
  doc.page = page;
  doc.pages.resize(1);
  for (int b = 0; b < t.bands.size(); ++b) {
    const double top = d_->bandTop(b);
    for (const Item& it : t.bands[b].items) {
      Op op;
      op.kind = it.kind;
      // The op points into the template and not at a copy, so the bands must stay unchanged until
      // paint_page has run.
      op.item = &it;
      op.rect = QRectF(page.left + it.x, top + it.y, it.w, it.h);
      if (it.kind == ItemKind::Text) op.parts << it.text;
      doc.pages[0].push_back(op);
    }
  }
  p.save();
  // Op rectangles are in millimetres from the paper's corner. Moving the origin there and passing
  // k as the scale puts them where toPx would.
  p.translate(kGutter, kTopGap);
  p.setRenderHint(QPainter::Antialiasing);
  paint_page(p, doc, 0, k);
  p.restore();

  // Unframed texts get a faint outline so they can be found.
  QPen faint(QColor(190, 190, 190));
  faint.setStyle(Qt::DotLine);
  p.setPen(faint);
  p.setBrush(Qt::NoBrush);
  for (int b = 0; b < t.bands.size(); ++b)
    for (int i = 0; i < t.bands[b].items.size(); ++i) {
      const Item& it = t.bands[b].items[i];
      if (it.kind == ItemKind::Text && it.frame != FrameAll) p.drawRect(d_->itemRect(b, i));
    }

  // The chosen object.
  if (d_->band_ >= 0 && d_->item_ >= 0) {
    QPen sel(QColor(0, 90, 220));
    sel.setWidthF(1);
    p.setPen(sel);
    // A line shows its two end handles and no rectangle.
    if (t.bands[d_->band_].items[d_->item_].kind != ItemKind::Line) p.drawRect(d_->itemRect(d_->band_, d_->item_));
    p.setBrush(QColor(0, 90, 220));
    for (const QRectF& h : handles()) p.drawRect(h);
  }
  if (hasFocus()) {
    QPen focus(palette().color(QPalette::Highlight));
    focus.setStyle(Qt::DotLine);
    p.setPen(focus);
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

// Decides what the coming drag will do. Handles are tested first because they stick out over
// neighbouring objects, then objects, then band edges. A press elsewhere chooses the band under
// it, or nothing in the margins.
void DesignView::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::MouseFocusReason);
  if (e->button() != Qt::LeftButton) return;
  const QPointF pos = e->position();
  pressPx_ = pos;
  dragging_ = false;
  drag_ = Drag::None;
  handle_ = handleAt(pos);
  int b = -1, i = -1;
  if (handle_ >= 0) {
    drag_ = Drag::Resize;
  } else if (itemAt(pos, b, i)) {
    if (b != d_->band_ || i != d_->item_) d_->select(b, i);
    drag_ = Drag::Move;
  } else if ((b = bandEdgeAt(pos)) >= 0) {
    d_->select(b, -1);
    drag_ = Drag::BandHeight;
    origBandHeight_ = d_->tpl_.bands[b].height;
  } else {
    d_->select(bandAt(pos), -1);
  }
  // Runs after the selection has changed, so the start values belong to the object just pressed.
  if (Item* it = d_->currentItem()) {
    origItem_ = *it;
    origAbsY_ = d_->bandTop(d_->band_) + it->y;
  }
}

void DesignView::mouseMoveEvent(QMouseEvent* e) {
  const QPointF pos = e->position();
  if (!(e->buttons() & Qt::LeftButton) || drag_ == Drag::None) {
    updateCursor(pos);
    return;
  }
  // A click that wobbles by less than 3 pixels changes nothing and leaves no undo step. The
  // counter gives every drag its own key, so two drags of one object in a row do not merge.
  if (!dragging_) {
    if ((pos - pressPx_).manhattanLength() < 3) return;
    dragging_ = true;
    // One drag, one undo step.
    d_->remember(QStringLiteral("drag:%1").arg(++dragCount_));
  }
  const double k = pxPerMm();
  // Measured from the press and not from the previous move, so rounding does not add up over a
  // long drag.
  const double dx = snap((pos.x() - pressPx_.x()) / k);
  const double dy = snap((pos.y() - pressPx_.y()) / k);
  Template& t = d_->tpl_;
  if (drag_ == Drag::BandHeight) {
    if (Band* b = d_->currentBand()) b->height = tenth(qMax(0.0, origBandHeight_ + dy));
  } else if (drag_ == Drag::Move) {
    if (!d_->currentItem()) return;
    // The object may move into another band: the one its top lands in.
    const double absY = qMax(t.page.top, origAbsY_ + dy);
    // With band tops at 10 and 30 mm and heights of 20 and 30, an object dragged from 15 to 35 mm
    // fails 35 < 30, passes 35 < 60 and lands in the second band at y = 5. Below all bands it
    // stays with the last.
    int target = -1;
    for (int i = 0; i < t.bands.size() && target < 0; ++i)
      if (absY < d_->bandTop(i) + t.bands[i].height) target = i;
    if (target < 0) target = int(t.bands.size()) - 1;
    // A copy, because removeAt below would leave a pointer to the object dangling.
    Item moved = *d_->currentItem();
    moved.x = tenth(qBound(0.0, origItem_.x + dx, kMaxMm));
    moved.y = tenth(qMax(0.0, absY - d_->bandTop(target)));
    if (target == d_->band_) {
      *d_->currentItem() = moved;
    } else {
      // The object goes to the end of its new band, so it is painted over the others there. band_
      // and item_ must follow at once, or the next move event would act on another object.
      t.bands[d_->band_].items.removeAt(d_->item_);
      t.bands[target].items.push_back(moved);
      d_->band_ = target;
      d_->item_ = int(t.bands[target].items.size()) - 1;
    }
  } else if (drag_ == Drag::Resize) {
    Item* it = d_->currentItem();
    if (!it) return;
    const Item& o = origItem_;
    if (it->kind == ItemKind::Line) {
      if (handle_ == 0) {
        // The start moves; the end stays.
        it->x = tenth(qMax(0.0, o.x + dx));
        it->y = tenth(qMax(0.0, o.y + dy));
        // Recomputed from the old end. A line from 10 with width 40 whose start is dragged to 70
        // gets width 10 + 40 - 70 = -20, so its end remains at 50.
        it->w = tenth(o.x + o.w - it->x);
        it->h = tenth(o.y + o.h - it->y);
      } else {
        it->w = tenth(o.w + dx);
        it->h = tenth(o.h + dy);
      }
    } else {
      // Works on the four edges: a corner handle moves two, a side handle one. The moving edge
      // stops 0.5 mm short of the opposite one. With edges at 10 and 30, dragging the left by 25
      // gives min(29.5, 35) = 29.5.
      double l = o.x, r = o.x + o.w, top = o.y, bottom = o.y + o.h;
      if (handle_ == 0 || handle_ == 6 || handle_ == 7) l = qMin(r - 0.5, qMax(0.0, o.x + dx));
      if (handle_ == 2 || handle_ == 3 || handle_ == 4) r = qMax(l + 0.5, r + dx);
      if (handle_ == 0 || handle_ == 1 || handle_ == 2) top = qMin(bottom - 0.5, qMax(0.0, o.y + dy));
      if (handle_ == 4 || handle_ == 5 || handle_ == 6) bottom = qMax(top + 0.5, bottom + dy);
      it->x = tenth(l);
      it->y = tenth(top);
      it->w = tenth(r - l);
      it->h = tenth(bottom - top);
    }
  }
  d_->changed();
}

// Nothing to store here: the undo copy was taken when the drag began, and the template was changed
// along the way.
void DesignView::mouseReleaseEvent(QMouseEvent* e) {
  drag_ = Drag::None;
  dragging_ = false;
  updateCursor(e->position());
}

// Tests in the same order as mousePressEvent, so the cursor shows what a press would do. Keep the
// two in step.
void DesignView::updateCursor(QPointF px) {
  const int h = handleAt(px);
  int b = -1, i = -1;
  if (h >= 0) {
    const Item& it = d_->tpl_.bands[d_->band_].items[d_->item_];
    if (it.kind == ItemKind::Line) setCursor(Qt::CrossCursor);
    else if (h == 1 || h == 5) setCursor(Qt::SizeVerCursor);
    else if (h == 3 || h == 7) setCursor(Qt::SizeHorCursor);
    else if (h == 0 || h == 4) setCursor(Qt::SizeFDiagCursor);
    else setCursor(Qt::SizeBDiagCursor);
  } else if (itemAt(px, b, i)) {
    setCursor(Qt::SizeAllCursor);
  } else if (bandEdgeAt(px) >= 0) {
    setCursor(Qt::SplitVCursor);
  } else {
    unsetCursor();
  }
}

void DesignView::keyPressEvent(QKeyEvent* e) {
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  const double step = (e->modifiers() & Qt::ControlModifier) ? 0.1 : 0.5;
  double dx = 0, dy = 0;
  switch (e->key()) {
    case Qt::Key_Left: dx = -step; break;
    case Qt::Key_Right: dx = step; break;
    case Qt::Key_Up: dy = -step; break;
    case Qt::Key_Down: dy = step; break;
    case Qt::Key_Delete: d_->deleteSelection(); return;
    // Other keys go to the base class, which ignores them, so they travel on to the designer's own
    // key handler.
    default: QWidget::keyPressEvent(e); return;
  }
  if (d_->item_ >= 0) {
    if (shift) d_->resizeSelection(dx, dy);
    else d_->moveSelection(dx, dy);
  } else if (d_->band_ >= 0 && shift) {
    // For a band, Shift with up or down changes the height; left and right arrive with dy = 0.
    d_->resizeSelection(0, dy);
  } else if (dy != 0 && !d_->tpl_.bands.isEmpty()) {
    // Without an object, up and down step through the bands.
    const int n = int(d_->tpl_.bands.size());
    d_->select(d_->band_ < 0 ? 0 : qBound(0, d_->band_ + (dy > 0 ? 1 : -1), n - 1), -1);
  }
}

bool DesignView::focusNextPrevChild(bool next) {
  // Tab steps through the objects, band by band; past the last it leaves the page.
  QVector<QPair<int, int>> all;
  for (int b = 0; b < d_->tpl_.bands.size(); ++b)
    for (int i = 0; i < d_->tpl_.bands[b].items.size(); ++i) all.push_back({b, i});
  const int at = int(all.indexOf(QPair<int, int>(d_->band_, d_->item_)));
  // When no object is chosen the pair is not in the list, and stepping starts at the first object,
  // or at the last going backwards. An empty list gives an index outside it, so the focus moves
  // on.
  const int to = at < 0 ? (next ? 0 : int(all.size()) - 1) : at + (next ? 1 : -1);
  if (to >= 0 && to < all.size()) {
    d_->select(all[to].first, all[to].second);
    return true;
  }
  return QWidget::focusNextPrevChild(next);
}

void DesignView::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasFormat(QString::fromLatin1(kRefMime))) e->acceptProposedAction();
}

// Entering needs just the right format; the place is tested here on each move, so the margins
// refuse the drop.
void DesignView::dragMoveEvent(QDragMoveEvent* e) {
  if (e->mimeData()->hasFormat(QString::fromLatin1(kRefMime)) && bandAt(e->position()) >= 0) e->acceptProposedAction();
  else e->ignore();
}

void DesignView::dropEvent(QDropEvent* e) {
  const int band = bandAt(e->position());
  if (band < 0) return;
  const QString ref = QString::fromUtf8(e->mimeData()->data(QString::fromLatin1(kRefMime)));
  // Data that is empty or does not parse as an expression is dropped without a message.
  if (ref.isEmpty() || !Expression::check(ref)) return;
  const QPointF mm = toMm(e->position());
  // From paper to band coordinates: with a left margin of 10 and a band top of 30, a drop at (25,
  // 42) becomes (15, 12) before snapping.
  d_->addText(ref, band, QPointF(snap(mm.x() - d_->tpl_.page.left), snap(mm.y() - d_->bandTop(band))));
  e->acceptProposedAction();
  setFocus(Qt::OtherFocusReason);
}

}  // namespace report
