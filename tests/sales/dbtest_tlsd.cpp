// The retail counters as the cashier works them: maximised, the barcode box,
// the keys and rights of the operator's counter row (none without a row),
// KG21, posting with the receipt and the drawer, bills held and recalled
// (once, whichever workstation asks first), and the return counter's exit.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/devices/ports.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "sales/retail/counter_row.h"
#include "sales/retail/receipt.h"
#include "sales/retail/retail_save.h"
#include "sales/retail/tlsd.h"
#include "sales/retail/tlsdcgyy.h"
#include "sales/retail/tlsthd.h"
#include "shell/app_paths.h"
#include "shell/dm1.h"
#include "shell/mainform.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "tests/purchase/purchase_books.h"
#include "tests/shell/stock_data.h"
#include "tests/support/fixture.h"
#include "tests/support/keyboard.h"
#include "tests/support/pty.h"

using namespace stocktest;

namespace {

const QByteArray kPulses = QByteArray::fromHex("1b70001450" "1b70011450");

void key(QWidget* w, Qt::Key k) { QTest::keyClick(w, k); }

}  // namespace

class TlsdTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  test::PseudoTerminal drawer;
  QList<report::Document> printed;
  db::Connection& c() { return set->db(); }

  // The operator's counter row: rights "rq dw ck zk zh bj" as 0/1 and the
  // defaults C1, W1, 01.
  void counter_row(const QString& rights) {
    const qint64 id = sales::ensure_counter_row(c(), czy_id);
    c().exec("update xtpz set XGRQ=?,XGDW=?,XGCK=?,XGZK=?,XGZH=?,JRBBJ=?,DWBM='C1',CKBM='W1',ZHBM='01',"
             "dz='东街1号',dh='021-555' where id=?",
             {rights[0] == '1', rights[1] == '1', rights[2] == '1', rights[3] == '1', rights[4] == '1',
              rights[5] == '1', id});
  }
  template <class W>
  W* open() {
    open_mode = 1;
    open_id = 0;
    W* w = shell::window<W>();
    w->show();
    return w;
  }
  void scan(sales::CounterWindow* w, const QString& code) {
    w->Edit1->setText(code);
    key(w->Edit1, Qt::Key_Return);
  }
  double num(const QString& sql, const QVariantList& values = {}) { return number(sql, values); }

 private slots:
  void initTestCase() {
    QVERIFY(drawer.ok());
    devices::set_device_path("COM1", drawer.path());
    sales::set_receipt_printer([this](const report::Document& d) { printed << d; });
  }
  void cleanupTestCase() {
    devices::reset_device_paths();
    sales::set_receipt_printer({});
  }
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    open_purchase_books();
    add_warehouse("W1");
    c().exec("insert into wldwbm (dwbm,dwmc) values ('C1','零售客户')");
    c().exec("update spbm set sptm='690001', lsj=12.5, cbjj=5 where spbm='A'");
    c().exec("update spbm set sptm='690009', lsj=100 where spbm='S'");
    {
      db::Transaction t(c());
      QVERIFY(post_stock_in("A", "W1", "", 20, 5, {}));
      QVERIFY(post_stock_in("S", "W1", "", 2, 60, {}));
      t.commit();
    }
    c().exec("insert into hyk (kh,xm,ZJHM,fkrq,yxrq,ljje,sybz) values ('K1','会员','1',?,?,100,0)",
             {QDate(2026, 1, 1), QDate(2027, 1, 1)});
    QFile::remove(shell::data_dir() + "/postemp");
    QVERIFY(QFile::copy(TALLYRA_RECEIPT_FILE, shell::data_dir() + "/postemp"));
    QFile ini(shell::settings_file());
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[POS_PORT]\nmoneybox=COM1\ncustomer_display=无\n");
    printed.clear();
  }
  void cleanup() {
    shell::clear_windows();
    clear_menu_registrations();
    reset_shared_state();
    set.reset();
    drawer.drain();
  }

  // Both counters open maximised over the main window, never placed like a
  // document window; so they are again on their next showing. A new set's
  // counter asks for its settings before the till is on the screen: asked
  // while it was being shown, a window manager met a till half shown and
  // left it a small window in the middle of the screen.
  void counters_open_maximised_data() {
    QTest::addColumn<bool>("retail");
    QTest::addColumn<bool>("newSet");
    QTest::newRow("零售单") << true << false;
    QTest::newRow("零售退货单") << false << false;
    QTest::newRow("零售单, a new set's settings first") << true << true;
    QTest::newRow("零售退货单, a new set's settings first") << false << true;
  }
  void counters_open_maximised() {
    QFETCH(bool, retail);
    QFETCH(bool, newSet);
    if (newSet) c().exec("update xtpz set DWBM='', CKBM='', ZHBM='' where id=1");
    else counter_row("111111");
    // How 设置 found the till each time it came up; closed without a change
    // it leaves the new set's counter without defaults, so it comes again.
    QStringList settings;
    const QString name = retail ? QStringLiteral("Tlsd") : QStringLiteral("Tlsthd");
    register_window_show("Tpospz", [this, &settings, name] {
      for (QWidget* t : QApplication::topLevelWidgets())
        if (t->objectName() == name)
          settings << (t->isVisible() ? QStringLiteral("till shown") : QStringLiteral("till not shown yet"));
      sales::ensure_counter_row(c(), czy_id);
    });
    QWidget main;
    main.setGeometry(40, 30, 900, 700);
    main.show();
    shell::set_window_parent(&main);
    shell::keep_windows_in_main_area();
    shell::ScriptedPrompter p;
    for (int showing = 0; showing < 2; ++showing) {
      QDialog* w = retail ? static_cast<QDialog*>(open<Tlsd>()) : open<Tlsthd>();
      QVERIFY(QTest::qWaitForWindowExposed(w));
      // The whole screen (as wide as the till's least width allows), not
      // the main window's area below its bars.
      const QRect screen = w->screen()->availableGeometry(), frame = w->frameGeometry();
      QVERIFY(w->isMaximized());
      QCOMPARE(frame.top(), screen.top());
      QCOMPARE(frame.height(), screen.height());
      QVERIFY(frame.width() >= screen.width());
      w->hide();
    }
    QCOMPARE(settings, newSet ? QStringList(2, QStringLiteral("till not shown yet")) : QStringList());
    shell::clear_windows();
    shell::set_window_parent(nullptr);
  }

  // The barcode box takes a barcode or a goods code, never a name.
  void barcode_box_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("line");
    QTest::newRow("barcode") << "690001" << "A";
    QTest::newRow("goods code") << "A" << "A";
    QTest::newRow("name") << "商品A" << "";
    QTest::newRow("unknown") << "999" << "";
  }
  void barcode_box() {
    QFETCH(QString, typed);
    QFETCH(QString, line);
    counter_row("111111");
    shell::ScriptedPrompter p;
    Tlsd* w = open<Tlsd>();
    w->Edit2->setValue(3.0);
    scan(w, typed);
    QCOMPARE(w->Edit1->text(), QString());
    if (line.isEmpty()) {
      QCOMPARE(p.messages(), QStringList{"没有检索到指定商品 。  "});
      QVERIFY(!w->lines->is_goods(0));
      return;
    }
    QVERIFY(p.messages().isEmpty());
    QCOMPARE(w->ADOQuery2.text(0, "spbm"), line);
    QCOMPARE(w->ADOQuery2.number(0, "sl"), 3.0);
    QCOMPARE(w->ADOQuery2.number(0, "dj"), 12.5);
    QCOMPARE(w->ADOQuery2.number(0, "cbjj"), 5.0);
    QCOMPARE(w->Label9->text(), QString("37.5"));
    QCOMPARE(w->Edit2->value().toDouble(), 1.0);
    // Tendering 50 shows the change.
    w->dxDBCurrencyEdit1->setText("50");
    QCOMPARE(w->Label10->text(), QString("12.5"));
  }

  // The counter row's rights: F7 only with the discount right, KG21 locks
  // the price; an operator without a row has no right (no F7, no grid, no
  // header box) and the system row's defaults.
  void rights_data() {
    QTest::addColumn<QString>("rights");  // "" for no counter row
    QTest::addColumn<bool>("kg21");
    QTest::addColumn<bool>("f7");
    QTest::addColumn<bool>("price");
    QTest::addColumn<bool>("boxes");
    QTest::newRow("all rights") << "111111" << false << true << true << true;
    QTest::newRow("no discount right") << "111011" << false << false << true << true;
    QTest::newRow("KG21") << "111111" << true << true << false << true;
    QTest::newRow("no counter row") << "" << false << false << false << false;
  }
  void rights() {
    QFETCH(QString, rights);
    QFETCH(bool, kg21);
    QFETCH(bool, f7);
    QFETCH(bool, price);
    QFETCH(bool, boxes);
    if (!rights.isEmpty()) counter_row(rights);
    else c().exec("update xtpz set DWBM='C1', CKBM='W1', ZHBM='01' where id=1");
    sys_config.KG[21] = kg21;
    shell::ScriptedPrompter p;
    Tlsd* w = open<Tlsd>();
    QApplication::setActiveWindow(w);
    scan(w, "A");
    QVERIFY(w->lines->is_goods(0));
    w->Edit1->setFocus();
    key(w->Edit1, Qt::Key_F7);
    QCOMPARE(QApplication::focusWidget() == w->dxDBCurrencyEdit2, f7);
    QCOMPARE(w->dxDBCurrencyEdit2->isEnabled(), f7);
    // Without the right F7 is no counter key at all.
    QCOMPARE(w->focus_obj(Qt::Key_F7), f7);
    QAbstractItemModel* m = w->DBGridEh1->model();
    QCOMPARE(bool(m->flags(m->index(0, w->DBGridEh1->fieldColumn("dj"))) & Qt::ItemIsEditable), price);
    QCOMPARE(bool(m->flags(m->index(0, w->DBGridEh1->fieldColumn("spbm"))) & Qt::ItemIsEditable), boxes);
    for (ui::ButtonEdit* b : {w->dxButtonEdit1, w->dxButtonEdit2, w->dxButtonEdit3}) QCOMPARE(b->isReadOnly(), !boxes);
    QCOMPARE(w->DBDateTimeEditEh1->isReadOnly(), !boxes);
    QCOMPARE(w->dxButtonEdit1->text(), QString("零售客户"));
    // The price still comes from the retail price.
    QCOMPARE(w->ADOQuery2.number(0, "dj"), 12.5);
  }

  // The keys move between the boxes from wherever the cashier is; Enter
  // goes on from the tendered amount to 打印(F9) and from there back to the
  // barcode box (without posting).
  void keys_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    QTest::newRow("F6 from the barcode box") << "Edit1" << int(Qt::Key_F6) << "Edit2";
    QTest::newRow("F11 from the quantity") << "Edit2" << int(Qt::Key_F11) << "dxDBCurrencyEdit1";
    QTest::newRow("F5 from the grid") << "DBGridEh1" << int(Qt::Key_F5) << "Edit1";
    QTest::newRow("F5 from the memo") << "dxDBEdit2" << int(Qt::Key_F5) << "Edit1";
    QTest::newRow("Enter in the tendered amount") << "dxDBCurrencyEdit1" << int(Qt::Key_Return) << "BitBtn1";
    QTest::newRow("Enter on 打印(F9)") << "BitBtn1" << int(Qt::Key_Return) << "Edit1";
    QTest::newRow("Enter in the quantity") << "Edit2" << int(Qt::Key_Return) << "Edit1";
  }
  void keys() {
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    counter_row("111111");
    shell::ScriptedPrompter p;
    Tlsd* w = open<Tlsd>();
    QApplication::setActiveWindow(w);
    scan(w, "A");
    auto* start = w->findChild<QWidget*>(from);
    QVERIFY(start);
    start->setFocus();
    QTest::keyClick(start, Qt::Key(key));
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), to);
    QCOMPARE(num("select count(*) from prindx"), 0.0);
    QVERIFY(p.messages().isEmpty());
  }

  // Posting refuses in the check's order; holding asks for partner,
  // warehouse and account first.
  void refusals_in_order_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("breaks");
    QTest::addColumn<QString>("text");
    QTest::newRow("price") << "post" << "dj" << "单价不能小于等于0。  ";
    QTest::newRow("partner") << "post" << "dwbm" << "购货单位不能为空。  ";
    QTest::newRow("hold: partner") << "hold" << "dwbm" << "必须录入购货单位！   ";
    QTest::newRow("hold: warehouse") << "hold" << "ckbm" << "必须录入收货仓库！   ";
    QTest::newRow("hold: account") << "hold" << "xjyhbm" << "必须录入收款账户！   ";
  }
  void refusals_in_order() {
    QFETCH(QString, action);
    QFETCH(QString, breaks);
    QFETCH(QString, text);
    counter_row("111111");
    shell::ScriptedPrompter p;
    Tlsd* w = open<Tlsd>();
    scan(w, "A");
    if (breaks == "dj") {
      w->ADOQuery2.setValue(0, "dj", 0.0);
      w->re_calc(0);
    }
    if (breaks == "dwbm") w->dxButtonEdit1->clear();
    if (breaks == "ckbm") w->dxButtonEdit2->clear();
    if (breaks == "xjyhbm") w->dxButtonEdit3->clear();
    const QString books = snapshot();
    if (action == "post") w->BitBtn1Click();
    else w->hold();
    QCOMPARE(p.messages(), QStringList{text});
    QCOMPARE(snapshot(), books);
    QCOMPARE(num("select count(*) from prindx"), 0.0);
    QCOMPARE(num("select count(*) from prindxcg"), 0.0);
    QVERIFY(w->lines->is_goods(0));
    QCOMPARE(drawer.drain(), QByteArray());
  }

  // 打印(F9) posts, prints unless 暂时不打印 and always opens the drawer;
  // 过帐(&Z) prints and opens it only with lsdposprint.
  void posting_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("lsdposprint");
    QTest::addColumn<bool>("no_print");
    QTest::addColumn<int>("receipts");
    QTest::addColumn<bool>("drawer_opens");
    QTest::newRow("F9") << "F9" << false << false << 1 << true;
    QTest::newRow("F9, not printing") << "F9" << false << true << 0 << true;
    QTest::newRow("post, lsdposprint 0") << "post" << false << false << 0 << false;
    QTest::newRow("post, lsdposprint 1") << "post" << true << false << 1 << true;
  }
  void posting() {
    QFETCH(QString, how);
    QFETCH(bool, lsdposprint);
    QFETCH(bool, no_print);
    QFETCH(int, receipts);
    QFETCH(bool, drawer_opens);
    counter_row("111111");
    sys_config.lsdposprint = lsdposprint;
    shell::ScriptedPrompter p;
    Tlsd* w = open<Tlsd>();
    w->CheckBox1->setChecked(no_print);
    w->Edit2->setValue(2.0);
    scan(w, "690001");
    c().exec("insert into serial (spbm,sn,ckbm,update_flag,tag,checkflag,checkczy) values ('S','SN1','W1',2,0,1,?)",
             {QString::number(czy_id)});
    scan(w, "S");
    w->dxDBCurrencyEdit1->setText("200");
    if (how == "F9") {
      QApplication::setActiveWindow(w);
      key(w->Edit1, Qt::Key_F9);
    } else {
      w->BitBtn2Click();
    }
    QVERIFY2(p.messages().isEmpty(), qPrintable(p.messages().join('|')));
    const qint64 id = db::to_int64(c().scalar("select id from prindx where djlx=7"));
    QVERIFY(id > 0);
    QCOMPARE(num("select je from prindx where id=?", {id}), 125.0);
    QCOMPARE(num("select sfje from prindx where id=?", {id}), 125.0);
    QCOMPARE(num("select count(*) from lsd where id=?", {id}), 2.0);
    QCOMPARE(num("select sl from sptz where ckbm='W1' and spbm='A'"), 18.0);
    QCOMPARE(num("select sl from sptz where ckbm='W1' and spbm='S'"), 1.0);
    QCOMPARE(num("select qmye from xjyhbm where bm='01'"), 125.0);
    QCOMPARE(num("select tag from serial where sn='SN1' and update_flag=2"), 8.0);
    QCOMPARE(printed.size(), receipts);
    if (receipts) {
      const QString text = printed[0].pageText(0);
      QVERIFY2(text.contains("200") && text.contains("75") && text.contains("东街1号"), qPrintable(text));
    }
    QCOMPARE(drawer.drain(), drawer_opens ? kPulses : QByteArray());
    // A new bill waits.
    QCOMPARE(w->ADOQuery2.rowCount(), 1);
    QVERIFY(!w->lines->is_goods(0));
    QCOMPARE(w->Label9->text(), QString("0"));
  }

  void a_refused_posting_leaves_nothing() {
    counter_row("111111");
    shell::ScriptedPrompter p;
    Tlsd* w = open<Tlsd>();
    scan(w, "A");
    w->ADOQuery2.setValue(0, "sl", 50.0);  // more than in stock
    w->re_calc(0);
    test::book_setting("KG10", false);
    const QString books = snapshot();
    w->BitBtn1Click();
    QCOMPARE(p.messages(), QStringList{"A商品库存数量不够。"});
    QCOMPARE(snapshot(), books);
    QCOMPARE(num("select count(*) from prindx"), 0.0);
    QCOMPARE(drawer.drain(), QByteArray());
    QVERIFY(w->lines->is_goods(0));
  }

  // The receipt's page is cut to the lines: 2 × top + head + lines × line +
  // foot, plus 3 mm; the PDF carries that page.
  void receipt_renders_to_pdf_data() {
    QTest::addColumn<int>("lines");
    QTest::newRow("one line") << 1;
    QTest::newRow("five lines") << 5;
  }
  void receipt_renders_to_pdf() {
    QFETCH(int, lines);
    report::TableSource rows({"spmc", "sl", "zkdj", "hsje"});
    for (int i = 0; i < lines; ++i) rows.addRow({QString("商品%1").arg(i), 1, 2.5, 2.5});
    sales::ReceiptVars v{"2026-12-12", "LS-0001", "张三", "现金", "100", "12.5", "东街1号", "021-555"};
    const report::Document d = sales::receipt_document(rows, v);
    QCOMPARE(d.pageCount(), 1);
    report::Template t;
    QVERIFY(sales::load_receipt(t));
    const double height = 2 * t.page.top + t.bands[0].height + t.bands[1].height * lines + t.bands[2].height + 3;
    QCOMPARE(qRound(d.page.paperHeight() * 10), qRound(height * 10));
    const QString text = d.pageText(0);
    for (const QString& s : {"2026-12-12", "LS-0001", "张三", "现金", "100", "12.5", "东街1号", "021-555"})
      QVERIFY2(text.contains(s), qPrintable(s));
    QTemporaryDir dir;
    const QString pdf = dir.filePath("r.pdf");
    QVERIFY(report::write_pdf(d, pdf));
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    const QRegularExpressionMatch m =
        QRegularExpression("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]").match(QString::fromLatin1(bytes));
    QVERIFY(m.hasMatch());
    QVERIFY(qAbs(m.captured(2).toDouble() - height / 25.4 * 72) < 1.5);
  }

  // A held bill comes back as a new bill with its lines; two workstations
  // recalling it: the second finds it gone, says so, keeps an empty bill and
  // shows the list again (read again: without the bill).
  void hold_and_recall_data() {
    QTest::addColumn<bool>("taken_elsewhere");
    QTest::newRow("recalled") << false;
    QTest::newRow("taken by another workstation first") << true;
  }
  void hold_and_recall() {
    QFETCH(bool, taken_elsewhere);
    counter_row("111111");
    shell::ScriptedPrompter p;
    p.yes();
    Tlsd* w = open<Tlsd>();
    w->Edit2->setValue(2.0);
    scan(w, "A");
    const QString number = w->dxDBEdit3->text();
    w->hold();
    QCOMPARE(p.entries().first().text, QString("本单据挂起，是否继续？"));
    QVERIFY(!w->lines->is_goods(0));
    const QList<sales::HeldBill> held = sales::held_bills(czy_name);
    QCOMPARE(held.size(), 1);
    if (taken_elsewhere) QVERIFY(sales::drop_held(held[0]));
    QList<int> listed;  // the list's held bills at each showing
    register_window_show("Tlsdcgyy", [&] {
      listed << int(sales::held_bills(czy_name).size());
      if (listed.size() > 1) return;  // 取消 the second time
      result_flag = 1;
      open_id = held[0].id;
      shell::window<Tlsdcgyy>()->chosen = held[0];
    });
    w->recall();
    QCOMPARE(num("select count(*) from prindxcg"), 0.0);
    QCOMPARE(num("select count(*) from lsdcg"), 0.0);
    QCOMPARE(p.messages(), taken_elsewhere ? QStringList{"单据已经被删除。  "} : QStringList{});
    QCOMPARE(listed, taken_elsewhere ? (QList<int>{0, 0}) : QList<int>{1});
    if (taken_elsewhere) {
      QVERIFY(!w->lines->is_goods(0));
      return;
    }
    QCOMPARE(w->ADOQuery2.text(0, "spbm"), QString("A"));
    QCOMPARE(w->ADOQuery2.number(0, "sl"), 2.0);
    QCOMPARE(w->ADOQuery2.number(0, "cbjj"), 5.0);
    QCOMPARE(w->Label9->text(), QString("25"));
    QCOMPARE(w->dxButtonEdit1->text(), QString("零售客户"));
    QVERIFY(!number.isEmpty());
  }

  // One operator on two tills. Till 1 holds H1 (1 A), recalls it and holds
  // H2 (5 A), which takes H1's id, date, number, partner and memo; till 2's
  // recall list, read while H1 was held, finds H1 gone: 解挂 and 删除 say
  // "单据已经被删除。  " and read the list again, which shows H2; 解挂 keeps
  // an empty bill and 删除 removes nothing, H2 stays held. A list read after
  // H2 was held recalls or deletes H2.
  void stale_recall_list_data() {
    QTest::addColumn<QString>("action");  // 解挂 or 删除 on the list's first row
    QTest::addColumn<bool>("stale");      // the list read while H1 was held
    QTest::newRow("解挂, list read before") << "解挂" << true;
    QTest::newRow("删除, list read before") << "删除" << true;
    QTest::newRow("解挂, list read after") << "解挂" << false;
    QTest::newRow("删除, list read after") << "删除" << false;
  }
  void stale_recall_list() {
    QFETCH(QString, action);
    QFETCH(bool, stale);
    counter_row("111111");
    shell::ScriptedPrompter p;
    p.yes().yes();
    Tlsd* w = open<Tlsd>();
    scan(w, "A");
    w->hold();
    // Till 2's list (the counter's own list window), and till 1's.
    Tlsdcgyy* list = shell::window<Tlsdcgyy>();
    auto choose_first = [](Tlsdcgyy* l) {
      l->DBGridEh1->setCurrentIndex(l->DBGridEh1->model()->index(0, 0));
      l->choose();
    };
    if (stale) list->show();
    register_window_show("Tlsdcgyy", [&] {
      Tlsdcgyy till1;
      till1.FormShow();
      choose_first(&till1);
      list->chosen = till1.chosen;
    });
    w->recall();
    QCOMPARE(w->ADOQuery2.number(0, "sl"), 1.0);
    w->append_init();
    w->Edit2->setValue(5.0);
    scan(w, "A");
    w->hold();
    const QList<sales::HeldBill> held = sales::held_bills(czy_name);
    QCOMPARE(held.size(), 1);
    if (!stale) list->show();
    // What the list shows of the bill it read is all H2 shows too.
    QCOMPARE(list->row_id(0), held[0].id);
    QCOMPARE(list->DBGridEh1->model()->index(0, 1).data().toString(), held[0].djbh);
    const double h2_sl = num("select sl from lsdcg where id=?", {held[0].id});
    QCOMPARE(h2_sl, 5.0);
    p.clear();
    if (action == "解挂") {
      int shown = 0;
      register_window_show("Tlsdcgyy", [&] {
        if (++shown > 1) {  // the list read again: H2 under H1's id, 取消
          list->FormShow();
          QCOMPARE(list->row_id(0), held[0].id);
          return;
        }
        choose_first(list);
      });
      w->recall();
      QCOMPARE(shown, stale ? 2 : 1);
      QCOMPARE(w->lines->is_goods(0), !stale);
      if (!stale) QCOMPARE(w->ADOQuery2.number(0, "sl"), 5.0);
    } else {
      list->DBGridEh1->setCurrentIndex(list->DBGridEh1->model()->index(0, 0));
      list->delete_current();
      // Read again, the stale list shows H2: one held bill and the blanks.
      QCOMPARE(list->DBGridEh1->model()->rowCount(), stale ? 15 : 14);
      if (stale) {
        QCOMPARE(list->DBGridEh1->model()->index(0, 1).data().toString(), held[0].djbh);
        QCOMPARE(list->row_id(0), held[0].id);
      }
    }
    QCOMPARE(p.messages(), stale ? QStringList{"单据已经被删除。  "} : QStringList{});
    QCOMPARE(num("select count(*) from prindxcg"), stale ? 1.0 : 0.0);
    QCOMPARE(num("select count(*) from lsdcg where sl=5"), stale ? 1.0 : 0.0);
    QCOMPARE(sales::held_bills(czy_name).size(), stale ? 1 : 0);
  }

  // 流水明细 lists today's sales of the counter's warehouse, whatever
  // partner, goods, handler or department another window left for the
  // detail list.
  void day_detail_data() {
    QTest::addColumn<int>("left");  // the condition another window left: para3, 4, 6 or 7
    QTest::newRow("partner") << 3;
    QTest::newRow("goods") << 4;
    QTest::newRow("handler") << 6;
    QTest::newRow("department") << 7;
  }
  void day_detail() {
    QFETCH(int, left);
    counter_row("111111");
    sys_config.KG[20] = true;
    QString* const paras[] = {&para1, &para2, &para3, &para4, &para5, &para6, &para7};
    for (QString* para : paras) para->clear();
    *paras[left - 1] = "X1";
    QStringList handed;
    register_window_show("Tjhxsmx", [&] {
      for (QString* para : paras) handed << *para;
      handed << QString::number(open_mode);
    });
    Tlsd* w = open<Tlsd>();
    QVERIFY(w->BitBtn11->isVisible());
    w->BitBtn11->click();
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    QCOMPARE(handed, (QStringList{today, today, "", "", "W1", "", "", "2"}));
  }

  // The recall list: the operator's held bills, then 14 blank rows that
  // choose nothing; 删除 removes a held bill at once.
  void recall_list() {
    c().exec("insert into prindxcg (id,rq,dwbm,djbh,djlx,zy,zdr,hcbz,hcd) values "
             "(5,'2026-12-12 00:00:00','C1','LS-1',7,'午间','张三',0,0), (6,'2026-12-12 00:00:00','C1','LS-2',7,'','李四',0,0)");
    c().exec("insert into lsdcg (id,hh,spbm,sl,dj) values (5,1,'A',1,12.5)");
    shell::ScriptedPrompter p;
    Tlsdcgyy* w = shell::window<Tlsdcgyy>();
    w->show();
    QCOMPARE(w->DBGridEh1->model()->rowCount(), 15);
    QCOMPARE(w->DBGridEh1->model()->index(0, 2).data().toString(), QString("午间"));
    w->DBGridEh1->setCurrentIndex(w->DBGridEh1->model()->index(3, 0));
    w->choose();
    QCOMPARE(result_flag, 0);
    w->show();
    w->DBGridEh1->setCurrentIndex(w->DBGridEh1->model()->index(0, 0));
    w->delete_current();
    QVERIFY(p.entries().isEmpty());
    QCOMPARE(w->DBGridEh1->model()->rowCount(), 14);
    QCOMPARE(num("select count(*) from prindxcg"), 1.0);
    QCOMPARE(num("select count(*) from lsdcg"), 0.0);
  }

  // Leaving the counter: Esc never does; 退出 or the close box with goods on
  // the bill asks "单据是否保存。   " first, and closing that question stays
  // with the bill; an empty bill goes without a question.
  void leaving_data() {
    QTest::addColumn<bool>("returns");  // the return counter
    QTest::addColumn<bool>("goods");
    QTest::addColumn<QString>("how");  // "esc", "exit" (退出), "close" (the close box)
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("stays");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("posted");
    QTest::newRow("empty bill, 退出") << false << false << "exit" << "" << false << 0 << 0;
    QTest::newRow("Esc with goods") << false << true << "esc" << "" << true << 0 << 0;
    QTest::newRow("Esc, empty bill") << false << false << "esc" << "" << true << 0 << 0;
    QTest::newRow("退出, question closed") << false << true << "exit" << "close" << true << 1 << 0;
    QTest::newRow("close box, question closed") << false << true << "close" << "close" << true << 1 << 0;
    QTest::newRow("退出, No") << false << true << "exit" << "no" << false << 1 << 0;
    QTest::newRow("退出, Yes posts") << false << true << "exit" << "yes" << false << 1 << 1;
    QTest::newRow("return counter, question closed") << true << true << "exit" << "close" << true << 1 << 0;
    QTest::newRow("return counter, empty bill") << true << false << "exit" << "" << false << 0 << 0;
  }
  void leaving() {
    QFETCH(bool, returns);
    QFETCH(bool, goods);
    QFETCH(QString, how);
    QFETCH(QString, answer);
    QFETCH(bool, stays);
    QFETCH(int, asked);
    QFETCH(int, posted);
    counter_row("111111");
    shell::ScriptedPrompter p;
    if (!answer.isEmpty()) p.answer(answer);
    sales::CounterWindow* w = returns ? static_cast<sales::CounterWindow*>(open<Tlsthd>()) : open<Tlsd>();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    if (goods) scan(w, "A");
    if (how == "esc") key(w->Edit1, Qt::Key_Escape);
    else if (how == "exit") w->BitBtn10->click();
    else w->close();
    QCOMPARE(w->isVisible(), stays);
    QCOMPARE(p.entries().size(), asked);
    if (asked) QCOMPARE(p.entries().first().text, QString("单据是否保存。   "));
    QCOMPARE(num("select count(*) from prindx"), double(posted));
    if (stays) QCOMPARE(w->lines->is_goods(0), goods);
  }

  // At the till by keys: a bill refused at a line keeps the cursor on that
  // line's cell; a missing partner is named in the counter's words; a goods
  // chosen in the picker from the grid moves on to the quantity.
  void keyboard_refusals_data() {
    QTest::addColumn<bool>("returns");
    QTest::addColumn<QString>("breaks");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("cell");
    QTest::newRow("price") << false << "dj" << "单价不能小于等于0。  " << "DBGridEh1" << "dj";
    QTest::newRow("quantity") << false << "sl" << "数量不能小于等于0。  " << "DBGridEh1" << "sl";
    QTest::newRow("partner") << false << "dwbm" << "购货单位不能为空。  " << "dxButtonEdit1" << "";
    QTest::newRow("return counter, partner") << true << "dwbm" << "退货单位不能为空。  " << "dxButtonEdit1" << "";
  }
  void keyboard_refusals() {
    QFETCH(bool, returns);
    QFETCH(QString, breaks);
    QFETCH(QString, text);
    QFETCH(QString, focus);
    QFETCH(QString, cell);
    counter_row("111111");
    shell::ScriptedPrompter p;
    sales::CounterWindow* w = returns ? static_cast<sales::CounterWindow*>(open<Tlsthd>()) : open<Tlsd>();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    scan(w, "A");
    scan(w, "A");
    if (breaks == "dwbm") {
      w->dxButtonEdit1->clear();
    } else {
      w->ADOQuery2.setValue(1, breaks, 0.0);
      w->re_calc(1);
    }
    w->Edit1->setFocus();
    key(w->Edit1, Qt::Key_F9);
    QCOMPARE(p.messages(), QStringList{text});
    QCOMPARE(test::name_of(QApplication::focusWidget()), focus);
    if (!cell.isEmpty()) {
      QCOMPARE(w->lines->current_row(), 1);
      QCOMPARE(w->lines->current_field(), cell);
    }
    QCOMPARE(num("select count(*) from prindx"), 0.0);
  }

  void goods_picked_in_the_grid_moves_on() {
    counter_row("111111");
    register_window_show("Tspbmcx", [] {
      result1 = "A";
      result_flag = 2;
    });
    shell::ScriptedPrompter p;
    Tlsd* w = open<Tlsd>();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->DBGridEh1->setFocus();
    w->lines->set_current(0, "spbm");
    key(w->DBGridEh1, Qt::Key_F4);
    QCOMPARE(w->ADOQuery2.text(0, "spbm"), QString("A"));
    QCOMPARE(w->lines->current_row(), 0);
    QCOMPARE(w->lines->current_field(), QString("sl"));
    // A number typed now is the quantity, not a new code.
    QTest::keyClick(w->DBGridEh1, '3');
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    QCOMPARE(w->ADOQuery2.number(0, "sl"), 3.0);
    QCOMPARE(w->ADOQuery2.text(0, "spbm"), QString("A"));
  }

  // A new set's counter: no settings row and no system defaults, so 设置
  // opens before the first bill (here closed without a change: the row it
  // made on showing gives every right and no default). Customer,
  // warehouse and account typed by keys post the first bill by keys alone;
  // the next bill starts again from the defaults, here none.
  void first_bill_on_a_new_set() {
    c().exec("update xtpz set DWBM='', CKBM='', ZHBM='' where id=1");
    int settings_shown = 0;
    register_window_show("Tpospz", [this, &settings_shown] {
      ++settings_shown;
      sales::ensure_counter_row(c(), czy_id);
    });
    shell::ScriptedPrompter p;
    Tlsd* w = open<Tlsd>();
    QCOMPARE(settings_shown, 1);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(w->dxButtonEdit1->text(), QString());
    w->dxButtonEdit1->setFocus();
    QTest::keyClicks(w->dxButtonEdit1, "C1");
    key(w->dxButtonEdit1, Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "W1");
    key(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "01");
    key(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->Edit1));
    QTest::keyClicks(w->Edit1, "690001");
    key(w->Edit1, Qt::Key_Return);
    key(w->Edit1, Qt::Key_F9);
    QVERIFY2(p.messages().isEmpty(), qPrintable(p.messages().join('|')));
    QCOMPARE(num("select count(*) from prindx where djlx=7 and dwbm='C1' and ckbm='W1' and xjyhbm='01'"), 1.0);
    QCOMPARE(settings_shown, 1);
    for (QLineEdit* box : {static_cast<QLineEdit*>(w->dxButtonEdit1), static_cast<QLineEdit*>(w->dxButtonEdit2),
                           static_cast<QLineEdit*>(w->dxButtonEdit3)})
      QCOMPARE(box->text(), QString());
  }

  // Every new bill takes the operator's defaults: a bill booked to another
  // customer, warehouse and account is followed by one on the counter row's
  // C1, W1 and 01, which a walk-in sale posts to. With no row the boxes
  // cannot be changed and every bill goes to the system's C1, W1 and 01.
  void each_bill_takes_the_defaults_data() {
    QTest::addColumn<bool>("row");
    QTest::newRow("counter row") << true;
    QTest::newRow("system defaults") << false;
  }
  void each_bill_takes_the_defaults() {
    QFETCH(bool, row);
    add_warehouse("W2");
    c().exec("insert into wldwbm (dwbm,dwmc) values ('C2','批发客户')");
    c().exec("insert into xjyhbm (bm,mc) values ('02','银行')");
    c().exec("update xtpz set DWBM='C1', CKBM='W1', ZHBM='01' where id=1");
    if (row) counter_row("111111");
    {
      db::Transaction t(c());
      QVERIFY(post_stock_in("A", "W2", "", 20, 5, {}));
      t.commit();
    }
    shell::ScriptedPrompter p;
    Tlsd* w = open<Tlsd>();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    for (auto [box, code] : {std::pair{w->dxButtonEdit1, "C2"}, std::pair{w->dxButtonEdit2, "W2"},
                             std::pair{w->dxButtonEdit3, "02"}}) {
      box->setFocus();
      box->selectAll();
      QTest::keyClicks(box, code);
      key(box, Qt::Key_Return);
      QCOMPARE(box->isReadOnly(), !row);
    }
    for (int bill = 1; bill <= 2; ++bill) {
      scan(w, "690001");
      w->BitBtn2Click();
      QVERIFY2(p.messages().isEmpty(), qPrintable(p.messages().join('|')));
      QCOMPARE(num("select count(*) from prindx where djlx=7"), double(bill));
      QCOMPARE(w->dxButtonEdit1->text(), QString("零售客户"));
      QCOMPARE(w->dxButtonEdit3->text(), QString("现金"));
    }
    QCOMPARE(num("select count(*) from prindx where djlx=7 and dwbm='C2' and ckbm='W2' and xjyhbm='02'"), row ? 1.0 : 0.0);
    QCOMPARE(num("select count(*) from prindx where djlx=7 and dwbm='C1' and ckbm='W1' and xjyhbm='01'"), row ? 1.0 : 2.0);
  }

  // Settings saved in 设置 are the counter's at once: an operator without a
  // row starts from the system defaults with no right, and what 设置 saves
  // (rights, defaults) applies to the bill on screen.
  void settings_apply_at_once() {
    c().exec("insert into wldwbm (dwbm,dwmc) values ('C2','批发客户')");
    c().exec("update xtpz set DWBM='C1', CKBM='W1', ZHBM='01' where id=1");
    shell::ScriptedPrompter p;
    register_window_show("Tpospz", [this] {
      const qint64 id = sales::ensure_counter_row(c(), czy_id);
      c().exec("update xtpz set XGZK=0, DWBM='C2', CKBM='W1', ZHBM='01' where id=?", {id});
    });
    Tlsd* w = open<Tlsd>();
    QCOMPARE(w->dxButtonEdit1->text(), QString("零售客户"));
    QVERIFY(w->dxButtonEdit1->isReadOnly());
    QVERIFY(!w->dxDBCurrencyEdit2->isEnabled());
    w->BitBtn7->click();
    QCOMPARE(w->dxButtonEdit1->text(), QString("批发客户"));
    QVERIFY(!w->dxButtonEdit1->isReadOnly());
    QVERIFY(!w->dxDBCurrencyEdit2->isEnabled());
    QCOMPARE(w->focus_obj(Qt::Key_F7), false);
    scan(w, "A");
    w->BitBtn1Click();
    QVERIFY2(p.messages().isEmpty(), qPrintable(p.messages().join('|')));
    QCOMPARE(c().scalar("select dwbm from prindx where djlx=7").toString(), QString("C2"));
  }

  // The return counter's exit answered No drops the return with the serial
  // numbers this operator typed; another operator's stay.
  void return_exit_no_drops_typed_serials() {
    counter_row("111111");
    c().exec("insert into serial (spbm,sn,update_flag,tag,employee) values ('S','R1',0,0,?), ('S','R2',0,0,'99')",
             {QString::number(czy_id)});
    shell::ScriptedPrompter p;
    p.no();
    Tlsthd* w = open<Tlsthd>();
    // Showing dropped this operator's earlier rows; a number typed for the
    // return, as the serial dialog writes it.
    c().exec("insert into serial (spbm,sn,update_flag,tag,employee) values ('S','R3',0,0,?)", {QString::number(czy_id)});
    scan(w, "S");
    w->reject();
    QVERIFY(!w->isVisible());
    QCOMPARE(p.entries().first().text, QString("单据是否保存。   "));
    QCOMPARE(num("select count(*) from serial where update_flag=0 and employee=?", {QString::number(czy_id)}), 0.0);
    QCOMPARE(num("select count(*) from serial where update_flag=0 and employee='99'"), 1.0);
    QCOMPARE(num("select count(*) from prindx"), 0.0);
  }

  // The return counter posts at its exit: goods back at the latest purchase
  // price, cash paid out.
  void return_exit_yes_posts() {
    counter_row("111111");
    c().exec("update spbm set zxjj=6 where spbm='A'");
    shell::ScriptedPrompter p;
    p.yes();
    Tlsthd* w = open<Tlsthd>();
    scan(w, "A");
    QCOMPARE(w->ADOQuery2.number(0, "cbjj"), 6.0);
    w->reject();
    QVERIFY2(p.messages().isEmpty(), qPrintable(p.messages().join('|')));
    QCOMPARE(num("select count(*) from prindx where djlx=8"), 1.0);
    QCOMPARE(num("select sl from sptz where ckbm='W1' and spbm='A'"), 21.0);
    QCOMPARE(num("select qmye from xjyhbm where bm='01'"), -12.5);
  }
};

TALLYRA_TEST_MAIN(TlsdTest)
#include "dbtest_tlsd.moc"
