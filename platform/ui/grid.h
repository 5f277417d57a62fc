#pragma once
// The one grid every window builds its lists and line grids from. Tab and
// Shift+Tab leave the grid for the next control instead of walking its cells,
// so a keyboard user is never trapped in a list.
#include <QTableView>

namespace ui {

class Grid : public QTableView {
  Q_OBJECT
 public:
  explicit Grid(QWidget* parent = nullptr);
};

}  // namespace ui
