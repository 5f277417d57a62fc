#pragma once
// Where the stock lists open: at the left edge, 50 pixels from the top, as
// wide as the main window less 8 and as high as it less 58.
class QWidget;

namespace stock {

void place_as_list(QWidget* w);

}  // namespace stock
