// Every window that reads the documents of a period counts those of its first
// and of its last day, the last one late in the day, and neither those of the
// day before nor those of the day after. One small book holds a document of
// each kind on each of the four days with an amount of its own (1, 10, 100,
// 1000, quantities alike; purchase returns twice as much): a window showing
// 110 counted the period, 10 left out its last day, 1110 took the day after,
// 111 the day before (330 and 3330 where it adds up three kinds). Each window is opened as its menu item
// or its caller opens it and computes by its own step; its figures are read
// from its grid's footers. 数据清理 removes the period's documents and
// leaves the others.
#include <QApplication>
#include <QPushButton>
#include <QtTest>

#include <functional>

#include "ledgers/register.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "shell/admin/clearing.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/mainform.h"
#include "shell/menu/open_items.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "statistics/income/project_expense.h"
#include "statistics/register.h"
#include "tests/support/fixture.h"
#include "views/pivot.h"
#include "views/statwindow.h"

namespace {

const QDate kFirst(2026, 3, 1), kLast(2026, 3, 31);
const QString kFirstText = QStringLiteral("2026-03-01"), kLastText = QStringLiteral("2026-03-31");

// The four days, each with its amount; the last day's document is written
// late in the day.
struct Day {
  QDateTime at;
  double amount;
};
const Day kDays[] = {{QDateTime(kFirst.addDays(-1), QTime(0, 0)), 1},
                     {QDateTime(kFirst, QTime(0, 0)), 10},
                     {QDateTime(kLast, QTime(23, 59, 59)), 100},
                     {QDateTime(kLast.addDays(1), QTime(0, 0)), 1000}};

// A kind of document of the book: its kind, its line table (none for a
// header only) and, for money lines, the item they name.
struct Kind {
  int djlx;
  const char* table;
  const char* item = nullptr;
  bool order = false;  // kept in prindxdd
  double scale = 1;    // amounts of the kind: the days' amounts times this
};
const Kind kKinds[] = {
    {1, "jhd"},  {4, "xsd"},  {7, "lsd"},   {9, "lld"},   {17, "jjd"},        {19, "jcd"},
    {28, "wtfh"}, {29, "wtjs"}, {3, nullptr}, {6, nullptr}, {21, "fyzc", "F1"}, {22, "qtsy", "S1"},
    {23, nullptr}, {1, "jhdd", nullptr, true}, {2, "xsdd", nullptr, true},
    // Purchase returns twice as large: where they net with the receipts the
    // figure stays apart from 0.
    {2, "jhthd", nullptr, false, 2},
};

// How a window is opened and what it shows.
struct Window {
  const char* name;
  const char* item;    // its menu item, whose picker is answered with the period; null: shown by name
  const char* window;  // its object name
  QStringList paras;   // the picker's results after the two dates, or para1 … (first, last: the period)
  int mode = 0;        // open_mode when shown by name
  const char* field = nullptr;  // the footers read, comma separated
  const char* expected = "110";
  const char* conditions = nullptr;  // a query's own conditions window, given the period in its date boxes
  const char* code = nullptr;  // a statistic without footers: the fields of this row
  // A window opened only from another's row: its computing step, called
  // headless with the period (first, last) and the row's paras after them.
  std::function<QString(db::Connection&, const views::StatParams&)> compute = nullptr;
};

// The project expense detail of one project: its period figures.
QString project_expense_figures(db::Connection& c, const views::StatParams& p) {
  views::Pivot accounts;
  views::RowSet rows;
  views::Computed out;
  statistics::ProjectExpenseFigures f;
  statistics::compute_project_expense_detail(c, p, accounts, rows, out, f);
  return f.period + ' ' + f.purchases;
}

const QList<Window>& windows() {
  static const QList<Window> w = {
      // Stock statistics.
      // Purchases net of the returns; the stock at the end takes back the
      // documents after it, the day after's: 2 receipts of 1000, 5 issues
      // of 1000 and a return of 2000 from a stock of 0. The stock at the
      // start takes back the period's too.
      {"stock in, out and balance", "dxBarButton213", "Tjxctj", {""}, 0, "jh1,kcsl", "-110,5000"},
      {"stock by document kind", "dxBarButton215", "Tqnjxctj", {""}, 0, "rk1,kcsl0", "220,5550"},
      {"requisitions", "dxBarButton185", "Tlldjtj", {}, 0, "je"},
      {"borrowed in", "dxBarButton197", "Tjjjcdjtj", {}, 0, "je"},
      // Purchase and sales statistics: sales count the bill, the counter's
      // bill and the consignment settlement.
      {"purchases by partner", "dxBarButton69", "Tdwjhtj", {}, 0, "jhje", "-110"},
      {"sales by partner", "dxBarButton54", "Tdwjhtj", {}, 0, "jhje", "330"},
      {"purchase orders by partner", "dxBarButton158", "Tdwjhddtj", {}, 0, "dhje"},
      {"sales orders by partner", "dxBarButton163", "Tdwjhddtj", {}, 0, "dhje"},
      {"purchases by document kind", "dxBarButton181", "Tjhxsdjtj", {}, 0, "jhje"},
      {"sales ranking", "dxBarButton174", "Txsphtj", {}, 0, "zkje", "330"},
      {"sales discounts", "dxBarButton164", "Txszktj", {}, 0, "zkje", "330"},
      {"sales by category", "dxBarButton217", "Tfldqtj", {}, 0, "zkje", "330", nullptr, "合计"},
      {"cost of sales", "dxBarButton170", "Txscbfx", {}, 0, "zkje", "330"},
      {"best sellers", "dxBarButton169", "Tcxzxsp", {""}, 0, "xs1", "330"},
      {"sales by warehouse", "dxBarButton228", "Tspxsckfb", {}, 0, "hj", "330"},
      {"project purchases", "dxBarButton252", "Tprojectjhtj", {"P1"}, 0, "jhje", "-110"},
      // Money.
      {"daily receipts", "dxBarButton92", "Tsfkrb", {"1"}, 0, "hj"},
      {"daily payments", "dxBarButton92", "Tsfkrb", {"3"}, 0, "hj"},
      {"expenses", "dxBarButton98", "Tsrfytj", {}, 0, "je"},
      {"other income", "dxBarButton188", "Tsrfytj", {}, 0, "je"},
      {"expenses by handler", "dxBarButton189", "Tjsrbmsrfytj", {}, 0, "hj"},
      {"other income by department", "dxBarButton205", "Tbmsrfytj", {}, 0, "hj", "110", nullptr, "01"},
      {"project expenses", "dxBarButton250", "Tprojectsrfytj", {}, 0, "hj", "110", nullptr, "P1"},
      {"business result", "dxBarButton216", "Tjyqktj", {}, 0, "je", "330", nullptr, "@xs"},
      // Receivables and receipts.
      {"receipts by partner", "dxBarButton202", "Tdwhktj", {}, 0, "hkje"},
      {"receipts by handler", "dxBarButton88", "Tjsrhktj", {}, 0, "hkje"},
      {"receivables by employee", "dxBarButton90", "Tjsrysk", {}, 0, "je", "330"},
      {"partner accounts", "dxBarButton76", "Twlfx", {}, 0, "xsje", "330"},
      {"settlements", "dxBarButton145", "Tdjjscx", {}, 0, "je", "550"},
      {"consignment analysis", "dxBarButton156", "Twtfx", {""}, 0, "fhje"},
      {"invoices", "dxBarButton173", "Tkpcx", {}, 0, "je", "330"},
      // Queries through their conditions windows: every kind's documents.
      {"document query", "dxBarButton52", "Tywdjcx", {}, 0, "je", "1650", "Tywdjcx1"},
      {"purchase orders", "dxBarButton283", "Tddcx", {}, 0, "je", "110", "Tddcx1"},
      // Ledgers opened by their callers.
      {"stock ledger", nullptr, "Tkcmxz", {"first", "last", "G1", "", "@@@@@@", ""}, 0, "cksl", "770"},
      {"purchase return price differences", nullptr, "Tthcjmxz", {"first", "last"}, 0, "sl", "220"},
      {"consignment ledger", nullptr, "Twtmxz", {"first", "last", "G1", ""}, 0, "zjsl"},
      {"borrowed goods ledger", nullptr, "Tjjjcmxz", {"first", "last", "G1", "D1", "jj"}, 0, "rksl"},
      {"lent goods ledger", nullptr, "Tjjjcmxz", {"first", "last", "G1", "D1", "jc"}, 0, "rksl"},
      {"consignment customer ledger", nullptr, "Twtkhmxz", {"first", "last", "D1"}, 0, "zjje"},
      {"partner ledger", nullptr, "Tysyfmxz", {"first", "last", "D1", "ys", ""}, 0, "zjje", "660"},
      {"cash ledger", nullptr, "Tyhmxz", {"first", "last", "X1"}, 0, "jsje", "330"},
      {"project expense detail", nullptr, "Tprojectsrfymingxitjy", {"first", "last", "工程一", "P1"}, 0, nullptr,
       "期间总费用: 110 进货总金额: 110", nullptr, nullptr, project_expense_figures},
      // Document lists opened from the statistics' rows.
      {"stock document list", nullptr, "Tmldjcx", {"first", "last", "", "", "", "", "", "9"}, 0, "je"},
      {"trade order list", nullptr, "Tjhxsddmx", {"first", "last", "D1"}, 1, "dhsl"},
      {"expense list", nullptr, "Tsrfymx", {"first", "last", "F1"}, 2, "je"},
      {"partner receipt list", nullptr, "Tdwhkmxz", {"first", "last", "D1"}, 0, "je"},
      {"handler receipt list", nullptr, "Tjsrhkmxz", {"first", "last", "Y1"}, 1, "je"},
      {"employee receivable list", nullptr, "Tjsrysmxz", {"first", "last", "Y1"}, 0, "zjje", "550"},
      {"sales of one goods item", nullptr, "Tysyfmxzbyspbm", {"first", "last", "G1", "", "螺丝"}, 0, "zjje"},
      // The counter's 流水明细: the sales of its one day (the period's last).
      {"the counter's day", nullptr, "Tjhxsmx", {"last", "last", "", "", "K1", "", "", ""}, 2, "rksl", "300"},
  };
  return w;
}

QString period_value(const QString& p) {
  if (p == QLatin1String("first")) return kFirstText;
  if (p == QLatin1String("last")) return kLastText;
  return p;
}

}  // namespace

class PeriodEdgesTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  std::unique_ptr<shell::ScriptedPrompter> prompts;
  db::Connection& c() { return set->db(); }

  // The columns of a table, lower case.
  QStringList columns(const QString& table) {
    db::Query q = c().run(QStringLiteral("select * from %1 where 1=0").arg(table));
    QStringList out;
    for (int i = 0; i < q.columnCount(); ++i) out << q.columnName(i).toLower();
    return out;
  }

  void insert(const QString& table, const QVariantMap& row) {
    const QStringList have = columns(table);
    QStringList cols;
    QVariantList values;
    for (auto it = row.begin(); it != row.end(); ++it)
      if (have.contains(it.key())) {
        cols << it.key();
        values << it.value();
      }
    c().exec(QStringLiteral("insert into %1 (%2) values (%3)")
                 .arg(table, cols.join(','), QStringList(cols.size(), QStringLiteral("?")).join(',')),
             values);
  }

  void fixture() {
    c().exec("insert into czyxx (id,name,mm,bz28) values (7,'张三','',1)");
    czy_id = 7;
    czy_name = QStringLiteral("张三");
    c().exec("insert into wldwbm (dwbm,dwmc) values ('D1','客户一')");
    c().exec("insert into spbm (spbm,spmc) values ('G1','螺丝')");
    c().exec("insert into ckbm (ckbm,ckmc) values ('K1','一号库')");
    c().exec("insert into sptz (ckbm,spbm,sl,qcsl) values ('K1','G1',0,0)");
    c().exec("insert into ygbm (ygbm,ygmc) values ('Y1','王五')");
    c().exec("insert into bmbm (bmbm,bmmc) values ('01','门市部')");
    c().exec("insert into xjyhbm (bm,mc) values ('X1','现金')");
    c().exec("insert into project (bm,mc) values ('P1','工程一')");
    c().exec("insert into fybm (fybm,fymc) values ('F1','房租')");
    c().exec("insert into sybm (sybm,symc) values ('S1','利息')");
    qint64 id = 0;
    for (const Kind& k : kKinds)
      for (const Day& d : kDays) {
        ++id;
        const double a = d.amount * k.scale;
        const QString rq = db::datetime_text(d.at);
        if (k.order)
          insert("prindxdd", {{"id", id}, {"rq", rq}, {"djbh", QString("DD-%1").arg(id)}, {"dwbm", "D1"},
                              {"jsr", "Y1"}, {"jhrq", rq}, {"zy", ""}, {"je", a}, {"zdr", "张三"}, {"djlx", k.djlx},
                              {"ckbm", "K1"}});
        else
          insert("prindx", {{"id", id},           {"rq", rq},          {"djbh", QString("NO-%1").arg(id)},
                            {"djlx", k.djlx},     {"dwbm", "D1"},      {"zy", ""},
                            {"jsr", "Y1"},        {"bmbm", "01"},      {"je", a},
                            {"zdr", "张三"},      {"xjyhbm", "X1"},    {"sfje", k.table ? 0.0 : a},
                            {"ye", k.table ? a : 0.0}, {"ckbm", "K1"}, {"ckbm2", "K1"},
                            {"skrq", rq},         {"project_bm", "P1"}, {"project_mc", "工程一"}});
        if (!k.table) continue;
        QVariantMap line{{"id", id},   {"hh", 1},    {"spbm", "G1"}, {"sl", a},      {"dj", 1.0},
                         {"je", a},    {"zk", 1.0},  {"zkdj", 1.0},  {"zkje", a},    {"hsdj", 1.0},
                         {"hsje", a},  {"cbjj", 1.0}, {"ckbm", "K1"}, {"gzckbm", "K1"}, {"ph", ""}};
        if (k.item) line = {{"id", id}, {"hh", 1}, {"bm", k.item}, {"je", a}, {"bz", ""}};
        insert(k.table, line);
      }
  }

  // Opens the window as its row says and returns its figures, comma
  // separated: the footers of its fields, or the fields of its row.
  QString shown(const Window& w) {
    if (w.compute) {
      views::StatParams p;
      for (int i = 0; i < 8 && i < w.paras.size(); ++i) p.para[i] = period_value(w.paras[i]);
      p.costRight = true;
      return w.compute(c(), p);
    }
    QString figure;
    test::ModalScript script;
    const auto read = [&](QWidget* shownWindow) {
      const QStringList fields = QString::fromLatin1(w.field).split(',');
      QStringList figures;
      if (w.code) {
        const views::RowSet& rows = static_cast<views::StatWindowBase*>(shownWindow)->rows();
        for (int r = 0; r < rows.rowCount(); ++r)
          if (rows.code(r) == QString::fromUtf8(w.code) ||
              rows.value(r, QStringLiteral("bm")).toString() == QString::fromUtf8(w.code))
            for (const QString& f : fields) figures << text::format_mask(rows.number(r, f), "0.######");
      } else {
        auto* grid = shownWindow->findChild<ui::Grid*>(QStringLiteral("dxDBGrid1"));
        for (const QString& f : fields) figures << grid->footerText(f);
      }
      figure = figures.join(',');
      static_cast<QDialog*>(shownWindow)->reject();
    };
    if (w.conditions)
      script.on(w.conditions, [](QWidget* picker) {
        picker->findChild<ui::DateEdit*>(QStringLiteral("dxDateEdit1"))->setDate(kFirst);
        picker->findChild<ui::DateEdit*>(QStringLiteral("dxDateEdit2"))->setDate(kLast);
        picker->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
      });
    script.on(w.window, read);
    if (w.item) {
      const QStringList results = w.paras;
      const auto answer = [results] {
        result_flag = 1;
        result1 = kFirstText;
        result2 = kLastText;
        QString* const rest[] = {&result3, &result4, &result5, &result6, &result7};
        for (int i = 0; i < 5; ++i) *rest[i] = i < results.size() ? results[i] : QString();
      };
      for (const char* picker : {"Txzrq", "Txzrq2", "Txzrq3", "Txzrq4", "Txzrq5", "Txzrq6", "Txzrqproject"})
        register_window_show(QString::fromLatin1(picker), answer);
      const shell::OpenItem* item = shell::find_open_item(QString::fromLatin1(w.item));
      if (!item || !shell::run_open_item(*item)) return QStringLiteral("not opened");
    } else {
      QString* const paras[] = {&para1, &para2, &para3, &para4, &para5, &para6, &para7, &para8};
      for (int i = 0; i < 8; ++i) *paras[i] = i < w.paras.size() ? period_value(w.paras[i]) : QString();
      open_mode = w.mode;
      if (!show_registered_window(QString::fromLatin1(w.window))) return QStringLiteral("not opened");
    }
    if (!script.done()) return QStringLiteral("not shown");
    return figure;
  }

 private slots:
  void initTestCase() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    prompts = std::make_unique<shell::ScriptedPrompter>();
    load_settings();
    shell::set_current_rights(shell::all_rights());
    print_right = true;
    ledgers::register_windows();
    statistics::register_windows();
    fixture();
  }
  void cleanupTestCase() {
    shell::clear_windows();
    czy_id = 0;
    prompts.reset();
    set.reset();
  }

  void counts_the_period_data() {
    QTest::addColumn<int>("row");
    for (int i = 0; i < windows().size(); ++i) QTest::newRow(windows()[i].name) << i;
  }
  void counts_the_period() {
    QFETCH(int, row);
    const Window& w = windows()[row];
    QCOMPARE(shown(w), QString::fromUtf8(w.expected));
    QCOMPARE(prompts->messages(), QStringList());
  }

  // 数据清理 removes the requisitions of its range with their lines and
  // leaves the others. Its end is the end date's midnight, the moment every
  // save dates a document at: the last day's late requisition is dated so
  // first.
  void clean_up_range() {
    c().begin();
    shell::lock_for_clean_up(c());
    c().exec("update prindx set rq=? where djlx=9 and rq=?",
             {db::date_text(kLast), db::datetime_text(kDays[2].at)});
    int index = -1;
    for (int i = 0; i < shell::cleanup_kinds().size(); ++i)
      if (shell::cleanup_kinds()[i].djlx == 9 && !shell::cleanup_kinds()[i].order) index = i;
    QVERIFY(index >= 0);
    shell::clean_up_documents(c(), kFirst, kLast, {index});
    const double left = db::to_double(c().scalar("select sum(je) from prindx where djlx=9"));
    const double lines = db::to_double(c().scalar("select sum(sl) from lld"));
    c().rollback();
    QCOMPARE(left, 1001.0);
    QCOMPARE(lines, 1001.0);
  }
};

TALLYRA_TEST_MAIN(PeriodEdgesTest)
#include "dbtest_period_edges.moc"
