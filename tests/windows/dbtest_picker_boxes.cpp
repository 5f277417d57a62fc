// Every picker box, in a document header, a conditions window or a record
// window, holding a chosen record while the user types "0" into it and then
// goes on: to another program and back, or into the box's own menu and out,
// the box is as it was left ("0", the chosen record still held, the caret
// after the "0"), so the "2" typed next makes "02"; Tab, a click elsewhere
// or Enter in the program resolve it as always (a header box puts back the
// record it holds, a record window's box looks the text up), also once the
// user is back from another program.
#include <QApplication>
#include <QLineEdit>
#include <QtTest>

#include <functional>

#include "ledgers/queries/tywdraftcx.h"
#include "masterdata/goods/goods.h"
#include "masterdata/partners/partners.h"
#include "payments/register.h"
#include "payments/tfkd.h"
#include "purchase/receipt/tjhd.h"
#include "shell/frame/picker_field.h"
#include "shell/mainform.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "stock/documents/tlld.h"
#include "tests/purchase/purchase_books.h"
#include "tests/support/fixture.h"
#include "tests/support/keyboard.h"
#include "views/doc_conditions.h"

namespace {

struct Box {
  const char* name;
  std::function<QDialog*()> open;  // shown
  std::function<QLineEdit*(QDialog*)> box;
  // The header's or condition's field; null for a record window's box, which
  // looks up what was typed when it is left.
  std::function<shell::PickerField*(QDialog*)> field;
  QString first, second;  // the names of records 01 and 02
  // Enter looks the text up (else the partner record's Enter opens the
  // picker with it, whatever it holds).
  bool enterLooksUp = true;
};

template <class W>
W* open_doc(const char* kind = nullptr) {
  open_mode = 1;
  open_id = 0;
  if (kind) para1 = QString::fromLatin1(kind);
  return shell::window<W>();
}

std::function<shell::PickerField*(QDialog*)> header(const char* column) {
  return [column](QDialog* w) { return static_cast<shell::DocWindow*>(w)->picker(QLatin1String(column)); };
}

std::function<QLineEdit*(QDialog*)> of_field(std::function<shell::PickerField*(QDialog*)> field) {
  return [field](QDialog* w) -> QLineEdit* { return field(w)->edit(); };
}

std::function<QLineEdit*(QDialog*)> named(const char* name) {
  return [name](QDialog* w) { return w->findChild<QLineEdit*>(QLatin1String(name)); };
}

const QList<Box>& boxes() {
  static const QList<Box> b = [] {
    const QString partner1 = QStringLiteral("华东商贸"), partner2 = QStringLiteral("华南商贸");
    const QString store1 = QStringLiteral("总仓"), store2 = QStringLiteral("分仓");
    auto jhd = [] { return open_doc<Tjhd>(); };
    auto conditions = [] { return shell::window<Tywdjcx1>(); };
    auto drafts = [] { return shell::window<Tywdraftcx1>(); };
    auto partnerOf = [](QDialog* w) { return static_cast<Tywdjcx1*>(w)->partner; };
    auto warehouseOf = [](QDialog* w) { return static_cast<Tywdjcx1*>(w)->warehouse; };
    return QList<Box>{
        {"purchase receipt, 供货单位", jhd, of_field(header("dwbm")), header("dwbm"), partner1, partner2},
        {"purchase receipt, 收货仓库", jhd, of_field(header("ckbm")), header("ckbm"), store1, store2},
        {"requisition, 仓库", [] { return open_doc<Tlld>("9"); }, of_field(header("ckbm")), header("ckbm"), store1,
         store2},
        {"payment, 付款账户", [] { return open_doc<Tfkd>(); }, of_field(header("xjyhbm")), header("xjyhbm"),
         QStringLiteral("现金"), QStringLiteral("银行")},
        {"单据查询条件, 往来单位", conditions, of_field(partnerOf), partnerOf, partner1, partner2},
        {"草稿查询条件, 收货仓库", drafts, of_field(warehouseOf), warehouseOf, store1, store2},
        {"goods record, 类别", [] { open_mode = 1; para1.clear(); return shell::window<Tspbm1>(); },
         [](QDialog* w) -> QLineEdit* { return static_cast<Tspbm1*>(w)->flmc; }, {}, QStringLiteral("食品"),
         QStringLiteral("日用")},
        {"partner record, 分类", [] { open_mode = 1; para1.clear(); return shell::window<Twldwbm1>(); },
         named("Edit2"), {}, QStringLiteral("批发"), QStringLiteral("零售"), false},
    };
  }();
  return b;
}

// Another box of the window the focus may be clicked into.
QWidget* other_box(QDialog* w, QLineEdit* box) {
  for (QLineEdit* e : w->findChildren<QLineEdit*>())
    if (e != box && e->isVisible() && e->isEnabled() && !e->isReadOnly() && e->focusPolicy() & Qt::ClickFocus &&
        e->window() == w && !qobject_cast<QLineEdit*>(e->parentWidget()))
      return e;
  return nullptr;
}

}  // namespace

class PickerBoxesTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    open_purchase_books();
    shell::set_current_rights(shell::all_rights());
    c().exec("insert into wldwbm (dwbm,dwmc) values ('01','华东商贸'), ('02','华南商贸')");
    c().exec("insert into ckbm (ckbm,ckmc) values ('01','总仓'), ('02','分仓')");
    c().exec("insert into xjyhbm (bm,mc) values ('02','银行')");
    c().exec("insert into flbm (id, parent, flbm, flmc, sonnum) values ('1', '-1', '01', '食品', 0), "
             "('2', '-1', '02', '日用', 0)");
    c().exec("insert into wlflbm (id, parent, flbm, flmc, sonnum) values ('1', '-1', '01', '批发', 0), "
             "('2', '-1', '02', '零售', 0)");
    payments::register_windows();
  }
  void cleanup() {
    shell::clear_windows();
    clear_menu_registrations();
    reset_shared_state();
    set.reset();
  }

  void typed_and_left_data() {
    QTest::addColumn<int>("member");
    QTest::addColumn<QString>("way");
    for (int i = 0; i < boxes().size(); ++i)
      for (const char* way : {"another program", "its menu", "another program, then Tab", "Tab", "click", "Enter"})
        if (boxes()[i].enterLooksUp || QByteArray(way) != "Enter")
          QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QString::fromUtf8(boxes()[i].name), way))) << i << way;
  }
  void typed_and_left() {
    QFETCH(int, member);
    QFETCH(QString, way);
    const Box& b = boxes()[member];
    shell::ScriptedPrompter prompts;
    // A lookup that finds nothing would open the picker: none may come up.
    QStringList pickers;
    for (const char* p : {"Twldwbmcx", "Tckbmcx", "Txjyhbmcx", "Tflbmcx", "Twlflbmcx"})
      register_window_show(QLatin1String(p), [&pickers, p] { pickers << QLatin1String(p); });
    QDialog* w = b.open();
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QLineEdit* box = b.box(w);
    QVERIFY(box);
    shell::PickerField* field = b.field ? b.field(w) : nullptr;
    // Record 01 chosen: Enter in a header box, Tab out of a record's box.
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(box, QStringLiteral("01"));
    QTest::keyClick(box, field ? Qt::Key_Return : Qt::Key_Tab);
    QCOMPARE(box->text(), b.first);
    if (field) QCOMPARE(field->code(), QStringLiteral("01"));

    box->setFocus(Qt::TabFocusReason);
    QCOMPARE(box->selectedText(), b.first);
    if (way == "Enter") {
      QTest::keyClicks(box, QStringLiteral("02"));
      QTest::keyClick(box, Qt::Key_Return);
      QCOMPARE(box->text(), b.second);
      if (field) QCOMPARE(field->code(), QStringLiteral("02"));
      QCOMPARE(pickers, QStringList{});
      return;
    }
    QTest::keyClick(box, Qt::Key_0);
    if (way == "another program, then Tab") {
      QVERIFY(test::leave_for_another_program());
      QVERIFY(test::back_from_another_program(w));
      QCOMPARE(box->text(), QStringLiteral("0"));
    }
    if (way == "Tab" || way == "click" || way == "another program, then Tab") {
      if (way != "click") {
        QTest::keyClick(box, Qt::Key_Tab);
      } else {
        QWidget* other = other_box(w, box);
        QVERIFY(other);
        QTest::mouseClick(other, Qt::LeftButton);
      }
      QVERIFY(QApplication::focusWidget() != box);
      // The header keeps only a record chosen; the record window looks "0" up.
      QCOMPARE(box->text(), field ? b.first : QString());
      if (field) QCOMPARE(field->code(), QStringLiteral("01"));
      QCOMPARE(pickers, QStringList{});
      return;
    }
    if (way == "another program") {
      QVERIFY(test::leave_for_another_program());
      QCOMPARE(box->text(), QStringLiteral("0"));
      if (field) QCOMPARE(field->code(), QStringLiteral("01"));
      QVERIFY(test::back_from_another_program(w));
    } else {
      QVERIFY(test::open_and_close_own_menu(box));
    }
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(box->text(), QStringLiteral("0"));
    QCOMPARE(box->selectedText(), QString());
    if (field) QCOMPARE(field->code(), QStringLiteral("01"));
    QTest::keyClick(box, Qt::Key_2);
    QCOMPARE(box->text(), QStringLiteral("02"));
    // Tab still resolves what was typed before and after.
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(box->text(), field ? b.first : b.second);
    if (field) QCOMPARE(field->code(), QStringLiteral("01"));
    QCOMPARE(pickers, QStringList{});
    QCOMPARE(prompts.messages(), QStringList{});
  }
};

TALLYRA_TEST_MAIN(PickerBoxesTest)
#include "dbtest_picker_boxes.moc"
