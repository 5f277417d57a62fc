#pragma once
// Reaching and typing into the boxes of master-record windows in tests.
#include <QLineEdit>
#include <QtTest>

#include "masterdata/common/picker.h"
#include "platform/db/dataset.h"
#include "platform/ui/grid.h"

namespace test {

inline QLineEdit* box(QWidget* w, const char* name) {
  return w->findChild<QLineEdit*>(QString::fromLatin1(name));
}

// Types as a user does (replacing the text), so that the window sees an edit;
// an empty text clears the box.
inline void type(QLineEdit* e, const QString& text) {
  e->setFocus();
  e->selectAll();
  if (text.isEmpty()) QTest::keyClick(e, Qt::Key_Backspace);
  else QTest::keyClicks(e, text);
}

// Shows a window and waits until it is active: leaving a box acts only in
// the active window.
inline void show_active(QWidget* w) {
  w->show();
  w->activateWindow();
  if (!QTest::qWaitForWindowActive(w)) qWarning("%s is not active", qPrintable(w->objectName()));
}

// The codes a picker's grid shows, in order.
inline QStringList shown(const masterdata::GridPickerBase& p) {
  QStringList out;
  auto* m = p.dxDBGrid1->model();
  for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, 0).data().toString();
  return out;
}

// One column of every row of a dataset.
inline QStringList column(const db::Dataset& ds, const QString& col) {
  QStringList out;
  for (int r = 0; r < ds.rowCount(); ++r) out << ds.text(r, col);
  return out;
}

}  // namespace test
