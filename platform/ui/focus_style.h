#pragma once
// The control with the keyboard focus wears a frame a user sees from across
// the desk: the style's own mark (a faint tint in most, nothing at all until
// Tab is first pressed in some) is too weak to find where Enter, Space or the
// arrows will act. Buttons, check and radio boxes, the current cell or node of
// a grid, tree or list (and the view itself while it has no current item),
// and a label a window lets take the focus (a link) all wear it. Installed once
// at program start, over whatever style the platform chose.
class QLayout;
class QPainter;
class QPalette;
class QRect;

namespace ui {

void show_focus_frames();

// The same frame, for a control that paints itself (a picture link).
void draw_focus_frame(QPainter* p, const QRect& r, const QPalette& palette);

// Tab walks the layout's widgets in the order they are laid out (a row left
// to right, a column top to bottom, a form or grid row by row by the cells
// they stand in, a layout or a panel's layout within it in its place),
// whatever order they were made or added in. Hidden widgets keep their
// place, so a box a switch shows later is met where it stands.
void tab_in_layout_order(QLayout* layout);

}  // namespace ui
