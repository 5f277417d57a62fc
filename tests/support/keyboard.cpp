/*
 * Walks the keyboard focus through a shown window by sending key clicks to whatever widget
 * QApplication reports as focused, and records where the focus lands. The walks start from the
 * widget focused at the call, so the caller chooses the starting point and the window must already
 * be active. One Tab round serves both the search for controls it misses and the search for stops
 * that look alike with and without the focus. The remaining functions stage a switch to another
 * window or a popup menu and wait on the event loop for the result.
 */
#include "tests/support/keyboard.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTextEdit>
#include <QtTest>

#include "platform/ui/buttonedit.h"
#include "platform/ui/focus_style.h"

namespace test {

// An unnamed line edit inside a box named "edit1" gives "edit1/QLineEdit"; the class stands alone
// when no ancestor has a name either.
QString name_of(const QWidget* w) {
  if (!w) return QStringLiteral("(none)");
  if (!w->objectName().isEmpty()) return w->objectName();
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (!p->objectName().isEmpty())
      return p->objectName() + QLatin1Char('/') + QString::fromLatin1(w->metaObject()->className());
  return QString::fromLatin1(w->metaObject()->className());
}

QList<QWidget*> tab_round(QWidget* window, bool back, int limit) {
  QList<QWidget*> seen;
  QWidget* start = QApplication::focusWidget();
  for (int i = 0; i < limit; ++i) {
    QWidget* f = QApplication::focusWidget();
    if (!f) break;
    QTest::keyClick(f, Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    QApplication::processEvents();
    QWidget* now = QApplication::focusWidget();
    // The starting widget ends the round without being listed, so a caller that counts it must
    // test for it separately.
    if (!now || now == start || !(now == window || window->isAncestorOf(now))) break;
    // A loop that bypasses the start, say A to B to C to B, ends here with B and C listed instead
    // of running on to the limit.
    if (seen.contains(now)) break;
    seen << now;
  }
  return seen;
}

namespace {

bool worked(const QWidget* w) {
  if (qobject_cast<const QAbstractButton*>(w)) {
    // A picker box's own button is reached by F4 from the box; a grid's
    // corner button is the grid's.
    return !qobject_cast<const ui::ButtonEdit*>(w->parentWidget()) &&
           !qobject_cast<const QAbstractItemView*>(w->parentWidget());
  }
  // A combo box counts once, as itself, so its inner line edit is left out.
  if (auto* e = qobject_cast<const QLineEdit*>(w)) return !qobject_cast<const QComboBox*>(e->parentWidget());
  if (auto* v = qobject_cast<const QAbstractItemView*>(w)) {
    // A frozen grid's columns hand the focus to the grid.
    return !v->focusProxy() && qobject_cast<const QAbstractItemView*>(w->parentWidget()) == nullptr;
  }
  return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

}  // namespace

QStringList not_reached_by_tab(QWidget* window) {
  const QList<QWidget*> reached = tab_round(window);
  QStringList out;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    // findChildren also returns the contents of dialogs parented to this window; the window() test
    // keeps them out, since Tab does not cross into another top-level window.
    if (!worked(w) || !w->isVisible() || !w->isEnabled() || w->window() != window) continue;
    // A full round leaves the focus on the starting widget, which tab_round does not list, so it
    // is accepted here.
    if (reached.contains(w) || w == QApplication::focusWidget()) continue;
    if (auto* r = qobject_cast<QRadioButton*>(w)) {
      // Tab enters an exclusive radio group at one button and the arrow keys move within it, so
      // one reached button under the same parent is enough.
      bool sibling = false;
      for (QRadioButton* o : r->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
        sibling = sibling || reached.contains(o);
      if (sibling) continue;
    }
    out << name_of(w);
  }
  return out;
}

QStringList stops_without_focus(QWidget* window) {
  ui::show_focus_frames();
  QWidget* start = QApplication::focusWidget();
  QStringList out;
  // The round is complete before the first pass of this loop, so taking the focus away and giving
  // it back cannot disturb the walk. Events are processed before each picture so that the focus
  // change has been handled.
  for (QWidget* w : tab_round(window)) {
    w->clearFocus();
    QApplication::processEvents();
    const QImage off = w->grab().toImage();
    w->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    if (w->grab().toImage() == off) out << name_of(w) + QLatin1Char('/') + QString::fromLatin1(w->metaObject()->className());
  }
  if (start) start->setFocus(Qt::TabFocusReason);
  return out;
}

QStringList enter_walk(QWidget* window, const QString& stop, int limit) {
  QStringList walk;
  for (int i = 0; i < limit; ++i) {
    QWidget* f = QApplication::focusWidget();
    if (!f || !(f == window || window->isAncestorOf(f))) break;
    QTest::keyClick(f, Qt::Key_Return);
    QApplication::processEvents();
    QWidget* now = QApplication::focusWidget();
    if (!now || now == f) break;
    // The name is added before the stop and window tests, so the last entry may be the stop itself
    // or a widget outside the window. Focus going in circles is ended by the limit alone.
    walk << name_of(now);
    if (now->objectName() == stop) break;
  }
  return walk;
}

namespace {
// The other program's window, kept until the end of the run.
QWidget& other_program() {
  static QPointer<QWidget> w;
  if (!w) w = new QWidget;
  return *w;
}
}  // namespace

// The state event is delivered synchronously, so its handlers have run before the other window is
// shown and asks for the focus.
bool leave_for_another_program() {
  QApplicationStateChangeEvent away(Qt::ApplicationInactive);
  QCoreApplication::sendEvent(qApp, &away);
  QWidget& other = other_program();
  other.show();
  other.activateWindow();
  return QTest::qWaitFor([&] { return QApplication::activeWindow() == &other; });
}

bool back_from_another_program(QWidget* window) {
  other_program().hide();
  QApplicationStateChangeEvent back(Qt::ApplicationActive);
  QCoreApplication::sendEvent(qApp, &back);
  window->activateWindow();
  // activeWindow() is a top-level window, so `window` may also be a widget inside it.
  return QTest::qWaitFor([&] { return QApplication::activeWindow() == window->window(); });
}

bool open_and_close_own_menu(QWidget* box) {
  QMenu menu(box);
  menu.addAction(QStringLiteral("粘贴"));
  // popup() returns at once, where exec() would block until the menu closed, so the wait and the
  // close can follow here.
  menu.popup(box->mapToGlobal(QPoint(0, box->height())));
  const bool up = QTest::qWaitFor([&] { return QApplication::activePopupWidget() == &menu; });
  menu.close();
  // The focus goes back to the box as the popup goes.
  return up && QTest::qWaitFor([box] { return QApplication::focusWidget() == box; }, 2000);
}

}  // namespace test
