// The shared grid: columns by field name, the footer kept in step with the
// model, masks, check boxes, what number and text cells take, and Tab
// leaving the grid.
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <QtTest>

#include "platform/ui/grid.h"

namespace {

QStandardItemModel* lines(QObject* parent) {
  auto* m = new QStandardItemModel(0, 4, parent);
  const char* fields[] = {"spbm", "SL", "je", "checkflag"};
  for (int c = 0; c < 4; ++c) {
    m->setHeaderData(c, Qt::Horizontal, QString::fromLatin1(fields[c]), Qt::DisplayRole);
    m->setHeaderData(c, Qt::Horizontal, QString::fromLatin1(fields[c]), ui::FieldNameRole);
  }
  return m;
}

void addLine(QStandardItemModel* m, const QString& code, const QVariant& sl, const QVariant& je) {
  QList<QStandardItem*> row;
  for (const QVariant& v : {QVariant(code), sl, je, QVariant(0)}) {
    auto* item = new QStandardItem;
    item->setData(v, Qt::EditRole);
    row << item;
  }
  m->appendRow(row);
}

}  // namespace

class GridTest : public QObject {
  Q_OBJECT
 private slots:
  void footer_follows_the_model() {
    ui::Grid g;
    auto* m = lines(&g);
    g.setModel(m);
    QVERIFY(!g.hasFooter());
    g.setFooterText("spbm", "   合计");
    g.setFooterSum("sl", "0.######");
    g.setFooterSum("JE", "0.##");
    g.setFooterCount("checkflag");
    QCOMPARE(g.footerText("sl"), QStringLiteral("0"));
    addLine(m, "A", 1.5, 10.005);
    addLine(m, "B", QStringLiteral("2.25"), 0.1 + 0.2);  // text numbers count too
    addLine(m, "", QVariant(), QVariant());                // a blank line adds nothing
    QCOMPARE(g.footerText("spbm"), QStringLiteral("   合计"));
    QCOMPARE(g.footerText("sl"), QStringLiteral("3.75"));
    QCOMPARE(g.footerText("je"), QStringLiteral("10.31"));
    QCOMPARE(g.footerText("checkflag"), QStringLiteral("3"));
    m->setData(m->index(0, 1), 4.5, Qt::EditRole);
    QCOMPARE(g.footerSum("sl"), 6.75);
    m->removeRow(1);
    QCOMPARE(g.footerText("sl"), QStringLiteral("4.5"));
    QCOMPARE(g.footerText("checkflag"), QStringLiteral("2"));
    m->clear();
    QCOMPARE(g.footerText("sl"), QStringLiteral("0"));  // no such column any more
    g.clearFooters();
    QVERIFY(!g.hasFooter());
    QCOMPARE(g.footerText("sl"), QString());
  }

  // A model that adds up a column itself answers the footer; one that does
  // not (or answers with something other than a number) has its cells added.
  void footer_sum_given_by_the_model_data() {
    QTest::addColumn<QVariant>("answer");
    QTest::addColumn<double>("expected");
    QTest::newRow("the model's sum") << QVariant(99.5) << 99.5;
    QTest::newRow("no answer") << QVariant() << 3.75;
    QTest::newRow("not a number") << QVariant(QStringLiteral("99.5")) << 3.75;
  }
  void footer_sum_given_by_the_model() {
    QFETCH(QVariant, answer);
    QFETCH(double, expected);
    ui::Grid g;
    auto* m = lines(&g);
    g.setModel(m);
    addLine(m, "A", 1.5, 1);
    addLine(m, "B", 2.25, 2);
    if (answer.isValid()) m->setHeaderData(1, Qt::Horizontal, answer, ui::ColumnSumRole);
    g.setFooterSum("sl");
    g.setFooterSum("je");
    QCOMPARE(g.footerSum("sl"), expected);
    QCOMPARE(g.footerSum("je"), 3.0);
  }

  void columns_by_field_name() {
    ui::Grid g;
    g.setModel(lines(&g));
    QCOMPARE(g.fieldColumn("sl"), 1);
    QCOMPARE(g.fieldColumn("JE"), 2);
    QCOMPARE(g.fieldColumn("nothing"), -1);
    QVERIFY(g.setFieldVisible("je", false));
    QVERIFY(g.isColumnHidden(2));
    QVERIFY(!g.isFieldVisible("je"));
    QVERIFY(!g.setFieldVisible("nothing", false));
    QVERIFY(g.setFieldVisible("je", true));
    QVERIFY(g.isFieldVisible("je"));
  }

  void masks_and_check_boxes() {
    QWidget w;
    auto* g = new ui::Grid(&w);
    auto* next = new QLineEdit(&w);
    auto* l = new QVBoxLayout(&w);
    l->addWidget(g);
    l->addWidget(next);
    auto* m = lines(g);
    g->setModel(m);
    addLine(m, "A", 1.0 / 3, 2);
    addLine(m, "B", 0, 0);
    g->setDisplayMask("sl", "#.####");
    g->setCheckField("checkflag");
    g->setFooterSum("sl");
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(g->cellText(0, "sl"), QStringLiteral("0.3333"));
    QCOMPARE(g->cellText(0, "checkflag"), QString());
    QCOMPARE(g->cellText(0, "spbm"), QStringLiteral("A"));
    QSignalSpy toggled(g, &ui::Grid::checkToggled);
    g->setFocus();
    g->setCurrentIndex(m->index(1, 3));
    QTest::keyClick(g, Qt::Key_Space);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(m->index(0, 3)).center());
    QCOMPARE(toggled.size(), 2);
    QCOMPARE(toggled.at(0).at(0).toInt(), 1);
    QCOMPARE(toggled.at(1).at(0).toInt(), 0);
    QCOMPARE(toggled.at(1).at(1).toString(), QStringLiteral("checkflag"));
    QCOMPARE(m->index(0, 3).data(Qt::EditRole).toInt(), 0);  // the window decides what a tick means
    // The footer sits under the cells and Tab leaves the grid.
    QWidget* footer = g->findChild<QWidget*>("footer");
    QVERIFY(footer && footer->isVisible());
    QVERIFY(footer->geometry().top() >= g->viewport()->geometry().bottom());
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Tab);
    QVERIFY(next->hasFocus());
  }

  // Typing on a cell starts editing with the typed character, as text (a
  // number cell is no spin box that stops at 99.99); the editor covers its
  // cell, so the old value is not drawn beside it. F4 runs what a double
  // click runs.
  void keyboard_on_a_cell() {
    ui::Grid g;
    auto* m = lines(&g);
    g.setModel(m);
    addLine(m, "A", 12.5, 2);
    g.setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    g.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&g));
    g.setFocus();
    g.setCurrentIndex(m->index(0, 1));
    QSignalSpy doubled(&g, &QAbstractItemView::doubleClicked);
    QTest::keyClick(&g, Qt::Key_F4);
    QCOMPARE(doubled.size(), 1);
    QCOMPARE(doubled.at(0).at(0).toModelIndex(), m->index(0, 1));
    QTest::keyClick(&g, Qt::Key_7);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor && g.isAncestorOf(editor));
    QCOMPARE(editor->text(), QStringLiteral("7"));
    QVERIFY(editor->autoFillBackground());
    QCOMPARE(editor->geometry(), g.visualRect(m->index(0, 1)));
    QTest::keyClicks(editor, "50.125");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(m->index(0, 1).data(Qt::EditRole).toString(), QStringLiteral("750.125"));
    // F2 shows a number as it is held.
    g.setCurrentIndex(m->index(0, 2));
    QTest::keyClick(&g, Qt::Key_F2);
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("2"));
  }

  // A number cell (one with a mask) takes a plain number within ±10^12; a
  // text cell with a limit takes no more GBK bytes than its column holds; any
  // other cell takes what is typed.
  void cells_take_what_their_column_holds_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("a number at the bound") << "sl" << "1000000000000" << "1000000000000";
    QTest::newRow("a number past the bound") << "sl" << "10000000000000" << "1000000000000";
    QTest::newRow("a negative number past the bound") << "sl" << "-10000000000001" << "-1000000000000";
    QTest::newRow("no exponent, no infinity") << "sl" << "1e20inf" << "120";
    QTest::newRow("a text within its column") << "spbm" << "ab中" << "ab中";
    QTest::newRow("a text past its column") << "spbm" << "ab中c中" << "ab中";
    QTest::newRow("a cell without mask or limit") << "je" << "1e20" << "1e20";
  }
  void cells_take_what_their_column_holds() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    ui::Grid g;
    auto* m = lines(&g);
    g.setModel(m);
    addLine(m, "A", 1, 2);
    g.setDisplayMask("sl", "0.######");
    g.setTextLimit("spbm", 4);
    g.setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    g.show();
    QVERIFY(QTest::qWaitForWindowActive(&g));
    g.setFocus();
    g.setCurrentIndex(m->index(0, g.fieldColumn(field)));
    QTest::keyClick(&g, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor && g.isAncestorOf(editor));
    editor->clear();
    // Keys for ASCII; the test library has none for Chinese, which is typed
    // as an input method commits it.
    for (const QChar ch : typed) {
      if (ch.unicode() < 128) QTest::keyClicks(editor, QString(ch));
      else editor->insert(QString(ch));
    }
    QCOMPARE(editor->text(), kept);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(m->index(0, g.fieldColumn(field)).data(Qt::EditRole).toString(), kept);
  }

  // Backspace or Delete on a cell the user may type in starts editing it
  // emptied, so a code is cleared with one key and confirmed with Enter; a
  // read-only cell, and a grid that opens no editor on typing, keep theirs.
  void keys_that_empty_a_cell_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("typed");      // the grid opens editors on typing
    QTest::addColumn<bool>("editable");
    QTest::addColumn<QString>("after");   // the cell after the key and Enter
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << true << true << "";
    QTest::newRow("Delete") << int(Qt::Key_Delete) << true << true << "";
    QTest::newRow("read-only cell") << int(Qt::Key_Delete) << true << false << "A";
    QTest::newRow("list without typing") << int(Qt::Key_Backspace) << false << true << "A";
  }
  void keys_that_empty_a_cell() {
    QFETCH(int, key);
    QFETCH(bool, typed);
    QFETCH(bool, editable);
    QFETCH(QString, after);
    ui::Grid g;
    auto* m = lines(&g);
    g.setModel(m);
    addLine(m, "A", 1, 2);
    m->item(0, 0)->setEditable(editable);
    if (typed) g.setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    else g.setEditTriggers(QAbstractItemView::NoEditTriggers);
    g.show();
    QVERIFY(QTest::qWaitForWindowActive(&g));
    g.setFocus();
    g.setCurrentIndex(m->index(0, 0));
    QTest::keyClick(&g, Qt::Key(key));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(m->index(0, 0).data(Qt::EditRole).toString(), after);
  }

  // Tab and Shift+Tab in a cell being typed in confirm it and leave the grid
  // for the next or previous control, as they do from the grid itself,
  // rather than walking on from cell to cell.
  void tab_out_of_a_cell_being_typed_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("to");
    QTest::newRow("Tab") << 0 << "after";
    QTest::newRow("Shift+Tab") << int(Qt::ShiftModifier) << "before";
  }
  void tab_out_of_a_cell_being_typed() {
    QFETCH(int, modifiers);
    QFETCH(QString, to);
    QWidget w;
    auto* before = new QLineEdit(&w);
    before->setObjectName("before");
    auto* g = new ui::Grid(&w);
    auto* after = new QLineEdit(&w);
    after->setObjectName("after");
    auto* l = new QVBoxLayout(&w);
    l->addWidget(before);
    l->addWidget(g);
    l->addWidget(after);
    auto* m = lines(g);
    g->setModel(m);
    addLine(m, "A", 1, 2);
    addLine(m, "B", 3, 4);
    g->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    g->setFocus();
    g->setCurrentIndex(m->index(0, 1));
    QTest::keyClick(g, Qt::Key_5);
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && g->isAncestorOf(editor));
    // Shift+Tab comes as Backtab, as from a keyboard.
    QTest::keyClick(editor, modifiers ? Qt::Key_Backtab : Qt::Key_Tab, Qt::KeyboardModifiers(modifiers));
    QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), to);
    QCOMPARE(m->index(0, 1).data(Qt::EditRole).toString(), QStringLiteral("5"));
    QCOMPARE(g->currentIndex(), m->index(0, 1));
    QVERIFY(!g->indexWidget(m->index(0, 2)));  // no editor opened on the next cell
  }

  // Frozen leading columns stay in place while the others scroll under them.
  void frozen_columns() {
    ui::Grid g;
    auto* m = lines(&g);
    g.setModel(m);
    for (int i = 0; i < 30; ++i) addLine(m, QString("G%1").arg(i), i, i * 2);
    g.setFooterSum("je");
    for (int c = 0; c < 4; ++c) g.setColumnWidth(c, 150);
    g.resize(360, 200);
    g.setFrozenColumns(2);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    auto* frozen = g.findChild<QTableView*>("frozen");
    QVERIFY(frozen && frozen->isVisible());
    QVERIFY(!frozen->isColumnHidden(0) && !frozen->isColumnHidden(1));
    QVERIFY(frozen->isColumnHidden(2) && frozen->isColumnHidden(3));
    QCOMPARE(frozen->width(), 300);
    QCOMPARE(frozen->x(), g.viewport()->x());
    // Scrolled to the right end, the last column shows beside the frozen ones.
    g.scrollTo(m->index(0, 3));
    QVERIFY(g.horizontalScrollBar()->value() > 0);
    QVERIFY(g.columnViewportPosition(3) >= frozen->width());
    QCOMPARE(frozen->x(), g.viewport()->x());
    // Rows scroll together; a hidden frozen column gives its room back.
    g.scrollTo(m->index(25, 2));
    QCOMPARE(frozen->verticalScrollBar()->value(), g.verticalScrollBar()->value());
    QVERIFY(g.verticalScrollBar()->value() > 0);
    g.setFieldVisible("sl", false);
    QCOMPARE(frozen->width(), 150);
    g.setFieldVisible("sl", true);
    QCOMPARE(frozen->width(), 300);
    // Selecting in the frozen part is selecting in the grid.
    QCOMPARE(frozen->selectionModel(), g.selectionModel());
  }
};

QTEST_MAIN(GridTest)
#include "test_grid.moc"
