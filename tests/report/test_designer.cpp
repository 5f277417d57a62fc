// The report designer: objects chosen, moved and resized with the mouse and
// the keys, fields dropped in, bands added and removed, undo, and a template
// that stays valid whatever was done to it.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include "platform/report/designer.h"
#include "platform/report/engine.h"
#include "platform/report/template.h"

using namespace report;

namespace {

TableSource goods(int n) {
  TableSource rows({QStringLiteral("spbm"), QStringLiteral("spmc"), QStringLiteral("sl"), QStringLiteral("je"),
                    QStringLiteral("ckmc")});
  for (int i = 1; i <= n; ++i)
    rows.addRow({QStringLiteral("SP%1").arg(i), QStringLiteral("商品%1").arg(i), double(i), i * 1.5,
                 i % 2 ? QStringLiteral("一号库") : QStringLiteral("二号库")});
  return rows;
}

const Variables kVars{{QStringLiteral("本单位名称"), QStringLiteral("东方商贸有限公司")},
                      {QStringLiteral("单据编号"), QStringLiteral("XS-1")}};

// A title and a detail band with two texts.
Template sample() {
  Template t;
  t.name = QStringLiteral("样板");
  Band title;
  title.kind = BandKind::Title;
  title.height = 10;
  Item name;
  name.text = QStringLiteral("[本单位名称]");
  name.w = 80;
  name.h = 8;
  title.items << name;
  Band detail;
  detail.kind = BandKind::Detail;
  detail.height = 6;
  Item code;
  code.text = QStringLiteral("[spbm]");
  code.w = 30;
  code.h = 6;
  Item amount = code;
  amount.text = QStringLiteral("[je]");
  amount.x = 40;
  detail.items << code << amount;
  t.bands << title << detail;
  return t;
}

bool valid(const Template& t) {
  Template back;
  QString error;
  const bool ok = parse(serialize(t), back, &error);
  if (!ok) qWarning() << error;
  return ok;
}

}  // namespace

class DesignerTest : public QObject {
  Q_OBJECT
 private slots:
  // An automatic template opens laid out; left alone it stays automatic.
  void automatic_templates_open_laid_out() {
    TableSource rows = goods(3);
    Template t = automatic_template(QStringLiteral("系统提供模板"));
    Designer d(t, rows, kVars, {{QStringLiteral("spbm"), QStringLiteral("商品编码")}});
    QVERIFY(!d.current().bands.isEmpty());
    QVERIFY(!d.modified());
    QVERIFY(d.result().automatic);
    d.select(0, 0);
    d.moveSelection(1, 0);
    QVERIFY(d.modified());
    QVERIFY(!d.result().automatic);
    QVERIFY(valid(d.result()));
    d.undo();
    QVERIFY(d.result().automatic);
  }

  // The mouse chooses an object, drags it by whole millimetres, drags its
  // corner to size it and drags it into another band.
  void mouse_moves_and_sizes() {
    TableSource rows = goods(3);
    Designer d(sample(), rows, kVars);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    const double k = d.view->pxPerMm();
    QPoint at = d.itemRect(1, 0).center().toPoint();
    QTest::mouseClick(d.view, Qt::LeftButton, {}, at);
    QCOMPARE(d.selectedBand(), 1);
    QCOMPARE(d.selectedItem(), 0);

    QTest::mousePress(d.view, Qt::LeftButton, {}, at);
    QTest::mouseMove(d.view, at + QPoint(qRound(5 * k), 0));
    QTest::mouseMove(d.view, at + QPoint(qRound(10 * k), 0));
    QTest::mouseRelease(d.view, Qt::LeftButton, {}, at + QPoint(qRound(10 * k), 0));
    QCOMPARE(d.current().bands[1].items[0].x, 10.0);
    QCOMPARE(d.current().bands[1].items[0].y, 0.0);

    // The bottom-right handle.
    const QPoint corner = d.itemRect(1, 0).bottomRight().toPoint();
    QTest::mousePress(d.view, Qt::LeftButton, {}, corner);
    QTest::mouseMove(d.view, corner + QPoint(qRound(4 * k), 0));
    QTest::mouseRelease(d.view, Qt::LeftButton, {}, corner + QPoint(qRound(4 * k), 0));
    QCOMPARE(d.current().bands[1].items[0].w, 34.0);
    QCOMPARE(d.current().bands[1].items[0].h, 6.0);

    // Up into the title band.
    at = d.itemRect(1, 0).center().toPoint();
    QTest::mousePress(d.view, Qt::LeftButton, {}, at);
    QTest::mouseMove(d.view, at - QPoint(0, qRound(5 * k)));
    QTest::mouseRelease(d.view, Qt::LeftButton, {}, at - QPoint(0, qRound(5 * k)));
    QCOMPARE(d.current().bands[0].items.size(), 2);
    QCOMPARE(d.current().bands[1].items.size(), 1);
    QCOMPARE(d.selectedBand(), 0);
    QCOMPARE(d.current().bands[0].items[1].text, QStringLiteral("[spbm]"));
    QCOMPARE(d.current().bands[0].items[1].y, 5.0);

    // Each drag is one step back.
    d.undo();
    QCOMPARE(d.current().bands[1].items[0].w, 34.0);
    d.undo();
    QCOMPARE(d.current().bands[1].items[0].w, 30.0);
    d.undo();
    QCOMPARE(serialize(d.current()), serialize(sample()));
    QVERIFY(!d.canUndo());
  }

  // The keys: arrows move, Ctrl+arrows move finely, Shift+arrows size, Tab
  // steps through the objects, Delete removes, Ctrl+Z and Ctrl+Y.
  void keys_edit_the_chosen_object() {
    TableSource rows = goods(3);
    Designer d(sample(), rows, kVars);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.view->setFocus();
    QTest::keyClick(d.view, Qt::Key_Tab);
    QCOMPARE(d.selectedBand(), 0);
    QCOMPARE(d.selectedItem(), 0);
    QTest::keyClick(d.view, Qt::Key_Tab);
    QCOMPARE(d.selectedBand(), 1);
    QCOMPARE(d.selectedItem(), 0);
    QTest::keyClick(d.view, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(d.selectedBand(), 0);
    QTest::keyClick(d.view, Qt::Key_Tab);
    for (int i = 0; i < 4; ++i) QTest::keyClick(d.view, Qt::Key_Right);
    QTest::keyClick(d.view, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(d.view, Qt::Key_Right, Qt::ShiftModifier);
    const Item& it = d.current().bands[1].items[0];
    QCOMPARE(it.x, 2.0);
    QCOMPARE(it.y, 0.1);
    QCOMPARE(it.w, 30.5);
    QCOMPARE(d.xSpin->value(), 2.0);  // the panel follows
    QTest::keyClick(d.view, Qt::Key_Delete);
    QCOMPARE(d.current().bands[1].items.size(), 1);
    QTest::keyClick(&d, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(d.current().bands[1].items.size(), 2);
    QCOMPARE(d.current().bands[1].items[0].w, 30.5);
    QTest::keyClick(&d, Qt::Key_Z, Qt::ControlModifier);  // the size
    QTest::keyClick(&d, Qt::Key_Z, Qt::ControlModifier);  // the moves
    QCOMPARE(serialize(d.current()), serialize(sample()));
    QTest::keyClick(&d, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(d.current().bands[1].items[0].x, 2.0);
    // Esc lets go of the object, then of the band.
    QTest::keyClick(d.view, Qt::Key_Escape);
    QCOMPARE(d.selectedItem(), -1);
    QCOMPARE(d.selectedBand(), 1);
    QVERIFY(d.isVisible());
  }

  // The property panel edits the chosen object; a text with a broken
  // reference is not taken.
  void the_panel_edits_the_object() {
    TableSource rows = goods(3);
    Designer d(sample(), rows, kVars);
    d.select(1, 1);
    d.sizeSpin->setValue(14);
    d.boldCheck->setChecked(true);
    d.alignBox->setCurrentIndex(2);
    emit d.alignBox->activated(2);
    d.frameCheck[3]->setChecked(true);
    d.formatBox->setCurrentText(QStringLiteral("#,##0.00"));
    QTest::keyClicks(d.textEdit, QStringLiteral(" [sum:je"));
    const Item& it = d.current().bands[1].items[1];
    QCOMPARE(it.text, QStringLiteral("[je] "));  // the last text that reads
    QVERIFY(!d.statusLabel->text().isEmpty());
    QTest::keyClicks(d.textEdit, QStringLiteral("]"));
    QCOMPARE(it.text, QStringLiteral("[je] [sum:je]"));
    QCOMPARE(it.font.size, 14.0);
    QVERIFY(it.font.bold);
    QCOMPARE(it.halign, 2);
    QCOMPARE(it.frame, int(FrameBottom));
    QCOMPARE(it.format, QStringLiteral("#,##0.00"));
    QVERIFY(valid(d.current()));
    // A whole run of typing is one step.
    for (int i = 0; i < 6; ++i) d.undo();
    QCOMPARE(serialize(d.current()), serialize(sample()));

    // Margins that leave no room are refused.
    d.select(-1);
    d.marginSpin[0]->setValue(190);
    QCOMPARE(d.current().page.left, 15.0);
    QCOMPARE(d.marginSpin[0]->value(), 15.0);
    QVERIFY(!d.statusLabel->text().isEmpty());
  }

  // A field dropped on a band becomes a text there; Enter in the list puts
  // it next to the band's last object.
  void fields_drop_in() {
    TableSource rows = goods(3);
    Designer d(sample(), rows, kVars);
    const double k = d.view->pxPerMm();
    const QRectF band = d.bandRect(1);
    const QPointF at(band.left() + (15 + 100) * k, band.top() + 1);  // 100 mm from the margin of 15
    QMimeData mime;
    mime.setData(QStringLiteral("application/x-tallyra-report-ref"), QByteArray("[spmc]"));
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(d.view, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(d.view, &drop);
    QCOMPARE(d.current().bands[1].items.size(), 3);
    QCOMPARE(d.current().bands[1].items[2].text, QStringLiteral("[spmc]"));
    QCOMPARE(d.current().bands[1].items[2].x, 100.0);
    QCOMPARE(d.selectedItem(), 2);

    // Enter on a list entry.
    QTreeWidgetItem* sums = d.fieldTree->findItems(QStringLiteral("合计"), Qt::MatchExactly).value(0);
    QVERIFY(sums);
    QTreeWidgetItem* je = nullptr;
    for (int i = 0; i < sums->childCount(); ++i)
      if (sums->child(i)->text(0) == QStringLiteral("je")) je = sums->child(i);
    QVERIFY(je);
    emit d.fieldTree->itemActivated(je, 0);
    QCOMPARE(d.current().bands[1].items.size(), 4);
    const Item& added = d.current().bands[1].items[3];
    QCOMPARE(added.text, QStringLiteral("[sum:je]"));
    QVERIFY(added.x >= 100);
    QVERIFY(valid(d.current()));
  }

  // Bands come in at their place; a group header takes the chosen field and
  // its footers go with it; undo brings both back.
  void bands_come_and_go() {
    TableSource rows = goods(4);
    Designer d(sample(), rows, kVars);
    d.select(-1);
    QVERIFY(!d.bandMenu->actions()[5]->isEnabled());  // no footer without a header
    QTreeWidgetItem* fields = d.fieldTree->topLevelItem(0);
    d.fieldTree->setCurrentItem(fields->child(4));  // ckmc
    d.addBand(BandKind::GroupHeader);
    d.addBand(BandKind::GroupFooter);
    d.addBand(BandKind::PageFooter);
    d.addBand(BandKind::PageHeader);
    QStringList kinds;
    for (const Band& b : d.current().bands) kinds << QString::fromLatin1(band_name(b.kind)) + b.group;
    QCOMPARE(kinds, QStringList({"pageHeader", "title", "groupHeaderckmc", "detail", "groupFooterckmc", "pageFooter"}));
    QVERIFY(valid(d.current()));
    const Document doc = build(d.current(), rows, kVars);
    QCOMPARE(doc.pageCount(), 1);

    // Bands by the keys: up and down choose, Shift sizes.
    d.select(2);
    QTest::keyClick(d.view, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(d.current().bands[2].height, 6.5);
    QTest::keyClick(d.view, Qt::Key_Down);
    QCOMPARE(d.selectedBand(), 3);

    d.select(2);
    d.deleteButton->click();
    kinds.clear();
    for (const Band& b : d.current().bands) kinds << QString::fromLatin1(band_name(b.kind));
    QCOMPARE(kinds, QStringList({"pageHeader", "title", "detail", "pageFooter"}));
    QVERIFY(valid(d.current()));
    d.undo();
    QCOMPARE(d.current().bands.size(), 6);
    QCOMPARE(d.current().bands[4].kind, BandKind::GroupFooter);

    // Objects of every kind in the chosen band.
    d.select(3);
    d.textButton->click();
    d.lineButton->click();
    d.boxButton->click();
    QCOMPARE(d.current().bands[3].items.size(), 5);
    QCOMPARE(d.current().bands[3].items[3].kind, ItemKind::Line);
    QCOMPARE(d.current().bands[3].items[4].kind, ItemKind::Box);
    QVERIFY(valid(d.current()));
  }
};

QTEST_MAIN(DesignerTest)
#include "test_designer.moc"
