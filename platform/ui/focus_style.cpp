#include "platform/ui/focus_style.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>

namespace ui {

namespace {

// A thin frame round a cell or a box's text: a solid line in the highlight
// colour, in the selection's text colour over a selected cell.
void thin_frame(const QStyleOption* option, QPainter* painter) {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  const QColor c = option->palette.color((option->state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                  : QPalette::Highlight);
  painter->setPen(QPen(c, 2));
  painter->setBrush(Qt::NoBrush);
  painter->drawRect(QRectF(option->rect).adjusted(1, 1, -1, -1));
  painter->restore();
}

bool takes_focus_frame(const QWidget* w) {
  if (!w || !w->hasFocus()) return false;
  if (qobject_cast<const QAbstractItemView*>(w)) return true;
  const auto* label = qobject_cast<const QLabel*>(w);
  return label && (label->focusPolicy() & Qt::TabFocus);
}

class FocusFrameStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    // Shown whenever the control has the focus, not only after a Tab.
    if (element == PE_FrameFocusRect) {
      if (option->state & State_HasFocus || qstyleoption_cast<const QStyleOptionFocusRect*>(option))
        thin_frame(option, painter);
      return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element == CE_PushButton && (option->state & State_HasFocus) && (option->state & State_Enabled))
      draw_focus_frame(painter, option->rect, option->palette);
    // A grid, tree or list (whatever its current item) and a label that
    // takes the focus wear the frame round their edge.
    if (element == CE_ShapedFrame && takes_focus_frame(widget)) {
      QStyleOption o(*option);
      o.state &= ~State_Selected;
      thin_frame(&o, painter);
    }
  }
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (control == CC_ToolButton && (option->state & State_HasFocus) && (option->state & State_Enabled) && widget &&
        (widget->focusPolicy() & Qt::TabFocus))
      draw_focus_frame(painter, option->rect, option->palette);
  }
};

}  // namespace

void draw_focus_frame(QPainter* painter, const QRect& r, const QPalette& palette) {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setPen(QPen(palette.color(QPalette::Highlight), 2));
  painter->setBrush(Qt::NoBrush);
  painter->drawRect(QRectF(r).adjusted(2, 2, -2, -2));
  painter->setPen(QPen(palette.color(QPalette::ButtonText), 1, Qt::DotLine));
  painter->drawRect(QRectF(r).adjusted(4.5, 4.5, -4.5, -4.5));
  painter->restore();
}

namespace {

// The layout's items in the order they are seen: a grid or a form row by
// row, each row left to right, wherever each item was added; a box layout
// in its own order.
QList<QLayoutItem*> items_in_reading_order(QLayout* layout) {
  struct Placed {
    int row, column, index;
  };
  QList<Placed> placed;
  for (int i = 0; i < layout->count(); ++i) {
    int row = 0, column = i;
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
      int rowSpan = 0, columnSpan = 0;
      grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
    } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
      QFormLayout::ItemRole role = QFormLayout::LabelRole;
      form->getItemPosition(i, &row, &role);
      column = static_cast<int>(role);
    }
    placed << Placed{row, column, i};
  }
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  });
  QList<QLayoutItem*> out;
  for (const Placed& p : placed) out << layout->itemAt(p.index);
  return out;
}

void chain_in_layout(QLayout* layout, QWidget*& before) {
  for (QLayoutItem* item : items_in_reading_order(layout)) {
    if (QLayout* inner = item->layout()) {
      chain_in_layout(inner, before);
      continue;
    }
    QWidget* w = item->widget();
    if (!w) continue;
    if (w->focusPolicy() != Qt::NoFocus) {
      if (before) QWidget::setTabOrder(before, w);
      before = w;
    }
    // A panel or a group of boxes: its own boxes in their place.
    if (w->layout()) chain_in_layout(w->layout(), before);
  }
}

}  // namespace

void tab_in_layout_order(QLayout* layout) {
  QWidget* before = nullptr;
  chain_in_layout(layout, before);
}

void show_focus_frames() {
  if (!qApp || dynamic_cast<FocusFrameStyle*>(QApplication::style())) return;
  QApplication::setStyle(new FocusFrameStyle(QApplication::style()->name()));
}

}  // namespace ui
