#include "platform/ui/focus_style.h"

#include <QAbstractItemView>
#include <QApplication>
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
void chain_in_layout(QLayout* layout, QWidget*& before) {
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (QLayout* inner = item->layout()) {
      chain_in_layout(inner, before);
      continue;
    }
    QWidget* w = item->widget();
    if (!w || w->focusPolicy() == Qt::NoFocus) continue;
    if (before) QWidget::setTabOrder(before, w);
    before = w;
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
