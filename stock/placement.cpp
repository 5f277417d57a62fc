/*
 * Fits a list window to the main window, at least 400 by 300.
 */
#include "stock/placement.h"

#include <QWidget>

#include "shell/mainform.h"

namespace stock {

void place_as_list(QWidget* w) {
  if (!mainform) return;
  w->setGeometry(0, 50, qMax(400, mainform->width() - 8), qMax(300, mainform->height() - 58));
}

}  // namespace stock
