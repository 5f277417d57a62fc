#include "platform/ui/grid.h"

namespace ui {

Grid::Grid(QWidget* parent) : QTableView(parent) { setTabKeyNavigation(false); }

}  // namespace ui
