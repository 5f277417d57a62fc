// The main window's opening of every item (parameters, log line, condition
// picker), its toolbar and drop-down lists, and the navigation page's links.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

#include "platform/ui/focus_style.h"
#include "shell/mainform.h"
#include "shell/menu/open_items.h"
#include "shell/menu/tdaohang1.h"
#include "shell/prompter.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"
#include "tests/support/keyboard.h"

namespace {

// Runs the main form's items, toolbar buttons, drop-down entries and navigation links and compares
// what opens with expectations written out as text. StandIns registers a recorder under each
// window and picker name of the opening table, and each recorder appends its name and the
// form-open parameters that changed. Those parameters are shared globals, so presetState has to
// fill them with marker values after the form is built and before an item runs. The helpers doc,
// rep and query build the expected text in the form changedState writes. Rights and registrations
// are also shared, and cleanup puts them back between rows.
const QString kNoRight = QStringLiteral("您没有此项权限！   ");

// The form-open parameters that differ from the values put there before an
// item runs.
QString changedState() {
  // The order is fixed (djlx, mode, sub, then p1 to p7) and the expected texts depend on it:
  // cur_djlx 4, open_mode 1 and para1 4 give "djlx=4 mode=1 p1=4". A parameter set to an empty
  // text differs from the marker and shows as "p3=".
  QStringList out;
  if (cur_djlx != QLatin1String("-")) out << QStringLiteral("djlx=") + cur_djlx;
  if (open_mode != -1) out << QStringLiteral("mode=%1").arg(open_mode);
  if (open_submode != -1) out << QStringLiteral("sub=%1").arg(open_submode);
  const QString* const paras[] = {&para1, &para2, &para3, &para4, &para5, &para6, &para7};
  for (int i = 0; i < 7; ++i)
    if (*paras[i] != QLatin1String("-")) out << QStringLiteral("p%1=").arg(i + 1) + *paras[i];
  return out.join(QLatin1Char(' '));
}

void presetState() {
  // The markers "-" and -1 are values no expected row uses, so a parameter that an item leaves
  // alone stays out of the trace.
  cur_djlx = para1 = para2 = para3 = para4 = para5 = para6 = para7 = QStringLiteral("-");
  open_mode = open_submode = -1;
  result_flag = -5;  // a picker must start from "nothing chosen"
}

// Stand-ins for every window the opening table names: each records its name
// and the parameters it finds. Pickers confirm with the results r1 … r7, or
// leave nothing chosen when `cancel` is set.
class StandIns {
 public:
  StandIns() {
    // Many rows share a window or a picker, Txzrq3 for instance, so the names go through sets and
    // each is registered once.
    QSet<QString> pickers, windows;
    for (const shell::OpenItem* r = shell::open_items_begin(); r != shell::open_items_end(); ++r) {
      windows << QString::fromLatin1(r->window);
      if (r->picker) pickers << QString::fromLatin1(r->picker);
    }
    // The name is captured by copy because the loop variable is gone when the window is shown. The
    // pointer to this object is captured too, so the object must outlive its registrations.
    for (const QString& w : windows)
      register_window_show(w, [this, w] { trace << (w + QLatin1Char(' ') + changedState()).trimmed(); });
    for (const QString& p : pickers)
      register_window_show(p, [this, p] {
        // Recorded before the cancel check, so a cancelled picker still leaves its line; trimmed
        // drops the blank left when no parameter changed.
        trace << (p + QLatin1Char(' ') + changedState()).trimmed();
        // Read before the flag is overwritten below: the item has to have set it from -5 to 0 by
        // now.
        sawFlag << result_flag;
        if (cancel) return;
        result_flag = 7;
        QString* const results[] = {&result1, &result2, &result3, &result4, &result5, &result6, &result7};
        // Each result names its own slot, so the trace shows which result went to which parameter:
        // p3=r3 means result3 arrived in para3.
        for (int i = 0; i < 7; ++i) *results[i] = QStringLiteral("r%1").arg(i + 1);
      });
  }
  // The recorders point to this object, so they have to be removed before it goes. In the cases
  // that declare the form first, the form is still alive at that moment.
  ~StandIns() { clear_menu_registrations(); }
  QStringList trace;
  QList<int> sawFlag;
  bool cancel = false;
};

// Expected traces.
QString doc(const char* window, const char* djlx, const char* p1 = nullptr) {
  // A call doc("Tjhd", "1") gives "Tjhd djlx=1 mode=1"; a p1 of "4" would add " p1=4". A null p1
  // leaves the part out and so expects para1 untouched.
  QString s = QStringLiteral("%1 djlx=%2 mode=1").arg(QLatin1String(window), QLatin1String(djlx));
  if (p1) s += QStringLiteral(" p1=") + QLatin1String(p1);
  return s;
}

// A report: the picker sees the row's fixed values; the window sees them over
// the first n results.
QString rep(const char* picker, int n, const char* window, const QString& modes = {},
            const QList<QPair<int, QString>>& fixed = {}) {
  // The list before is the picker's side and after the window's. A call rep("Txzrq", 2,
  // "Tbmsrfytj", {}, {{3, "sr"}, {4, "bm"}}) gives "Txzrq p3=sr p4=bm | Tbmsrfytj p1=r1 p2=r2
  // p3=sr p4=bm".
  QStringList before, after;
  if (!modes.isEmpty()) before << modes, after << modes;
  // Goes by slot number and not by the order of fixed, because changedState lists the parameters
  // from p1 to p7.
  for (int i = 1; i <= 7; ++i) {
    bool isFixed = false;
    for (const auto& f : fixed)
      if (f.first == i) {
        before << QStringLiteral("p%1=").arg(i) + f.second;
        after << QStringLiteral("p%1=").arg(i) + f.second;
        isFixed = true;
      }
    // A fixed slot keeps its value even within the first n, so {3, ""} with n = 7 expects "p3="
    // and not "p3=r3". One arg call fills both %1 marks.
    if (!isFixed && i <= n) after << QStringLiteral("p%1=r%1").arg(i);
  }
  return (QLatin1String(picker) + QLatin1Char(' ') + before.join(QLatin1Char(' '))).trimmed() + QStringLiteral(" | ") +
         (QLatin1String(window) + QLatin1Char(' ') + after.join(QLatin1Char(' '))).trimmed();
}

// Unlike rep, expects the picker's results to stay out of the parameters: picker and window see
// the same state, as in "Tddcx1 djlx=100 p1=1 | Tddcx djlx=100 p1=1".
QString query(const char* picker, const char* window, const QString& state = {}) {
  return (QLatin1String(picker) + QLatin1Char(' ') + state).trimmed() + QStringLiteral(" | ") +
         (QLatin1String(window) + QLatin1Char(' ') + state).trimmed();
}

struct Expect {
  const char* item;
  QString trace;
  // Left null when the item writes no log line; the data function turns that into an empty text.
  const char* log = nullptr;
};

QList<Expect> expectations() {
  using P = QList<QPair<int, QString>>;
  // Written out by hand and not derived from the opening table, so a wrong entry there shows as a
  // difference. An item without a picker has one part, one with a picker has two, separated by " |
  // ".
  return {
      // 基本信息
      {"dxBarButton8", "Tflbm"}, {"dxBarButton234", "Tckflbm"}, {"dxBarButton235", "Twlflbm"},
      {"dxBarButton10", "Tspbm"}, {"dxBarButton11", "Tckbm"}, {"dxBarButton7", "Twldwbm"},
      {"dxBarButton5", "Tdqbm"}, {"dxBarButton121", "Tjbdw"}, {"dxBarButton246", "Tjbfzdw"},
      {"dxBarButton247", "Tjbkuwei"}, {"dxBarButton268", "Tprojectbase"}, {"dxBarButton15", "Tygbm"},
      {"dxBarButton14", "Tbmbm"}, {"dxBarButton120", "Txjyh"}, {"dxBarButton18", "Tfybm"},
      {"dxBarButton110", "Tsybm"},
      // 业务处理
      {"dxBarButton2", doc("Tjhdd", "100")},
      {"dxBarButton3", doc("Tjhd", "1"), "进入进货单"},
      {"dxBarButton20", doc("Tjhthd", "2"), "进入进货退货单"},
      {"dxBarButton4", doc("Tfkd", "3"), "进入付款单"},
      {"dxBarButton289", query("Tddcx1", "Tddcx", "djlx=100 p1=1")},
      {"dxBarButton23", doc("Txsdd", "200")},
      {"dxBarButton24", doc("Txsd", "4", "4"), "进入销售单"},
      {"dxBarButton28", doc("Txsthd", "5", "5"), "进入销售退货单"},
      {"dxBarButton25", doc("Tskd", "6"), "进入收款单"},
      {"dxBarButton273", query("Tddcx1", "Tddcx", "djlx=200 p1=2")},
      {"dxBarButton274", doc("Tjjjc", "17", "17"), "进入借进单"},
      {"dxBarButton275", doc("Tjjjc", "18", "18"), "进入借进还出单"},
      {"dxBarButton276", doc("Tjjjc", "19", "19"), "进入借出单"},
      {"dxBarButton278", doc("Tjjjc", "20", "20"), "进入借出还入单"},
      {"dxBarButton279", doc("Twtfh", "28", "28"), "进入委托发货单"},
      {"dxBarButton280", doc("Twtfh", "29", "29"), "进入委托结算单"},
      {"dxBarButton282", doc("Twtfh", "30", "30"), "进入委托退货单"},
      {"dxBarButton281", doc("Twtfh", "31", "31"), "进入委托调价单"},
      {"dxBarButton27", doc("Tlsd", "7"), "进入POS销售单"},
      {"dxBarButton124", doc("Tlsthd", "8"), "进入POS退货单"},
      {"dxBarButton290", "TFclient_track"}, {"dxBarButton291", "TFnewcontact"},
      // 仓库管理
      {"dxBarButtonShcprc", query("Tywdjcprkckcx1", "Tywdjcprkckcx")},
      {"dxBarButtonShcpcc", query("Tywdjcprkckcx1", "Tywdjcprkckcx")},
      {"dxBarButtonRcccsh", query("Tywdjcprkckcx1", "Tywdjcprkckcx")},
      {"dxBarButton31", doc("Tlld", "9", "9"), "进入领料单"},
      {"dxBarButton32", doc("Tlld", "10", "10"), "进入退料单"},
      {"dxBarButton33", doc("Tlld", "11", "11"), "进入产品入库单"},
      {"dxBarButton239", doc("Tlld", "40", "40"), "进入产品出库单"},
      {"dxBarButton35", doc("Tchyk", "15", "15"), "进入调价单"},
      {"dxBarButton34", doc("Tchyk", "14", "14"), "进入移库单"},
      {"dxBarButton36", doc("Tlld", "12", "12"), "进入报损单"},
      {"dxBarButton125", doc("Tlld", "13", "13"), "进入报溢单"},
      {"dxBarButton38", doc("Tzzcx", "16"), "进入装卸单"},
      // 帐务管理
      {"dxBarButton40", doc("Tfyzc", "21", "21"), "进入其它付款业务"},
      {"dxBarButton41", doc("Tfyzc", "22", "22"), "进入其它收款业务"},
      {"dxBarButton139", doc("Tyhcq", "23"), "进入现金银行单"},
      {"dxBarButton262", "Tcheckbilladd mode=1"},
      {"dxBarButton263", query("Tcheckbillcx1", "Tcheckbillcx")},
      {"dxBarButton137", doc("Tyfys", "26", "26"), "进入应收增加单"},
      {"dxBarButton138", doc("Tyfys", "27", "27"), "进入应收减少单"},
      {"dxBarButton135", doc("Tyfys", "24", "24"), "进入应付增加单"},
      {"dxBarButton136", doc("Tyfys", "25", "25"), "进入应付减少单"},
      // 业务报表
      {"dxBarButton52", query("Tywdjcx1", "Tywdjcx")},
      {"dxBarButton238", query("Tywdraftcx1", "Tywdraftcx")},
      {"dxBarButton69", rep("Txzrq3", 7, "Tdwjhtj", "mode=1 sub=1")},
      {"dxBarButton66", rep("Txzrq3", 7, "Tdwjhtj", "mode=2 sub=1")},
      {"dxBarButton211", rep("Txzrq3", 7, "Tdwjhtj", "mode=3 sub=1")},
      {"dxBarButton160", rep("Txzrq3", 7, "Tdwjhtj", "mode=4 sub=1")},
      {"dxBarButton252", rep("Txzrqproject", 3, "Tprojectjhtj", "sub=1")},
      {"dxBarButton283", query("Tddcx1", "Tddcx", "djlx=100 p1=1")},
      {"dxBarButton158", rep("Txzrq3", 7, "Tdwjhddtj", "mode=1 sub=1")},
      {"dxBarButton159", rep("Txzrq3", 7, "Tdwjhddtj", "mode=2 sub=1")},
      {"dxBarButton161", rep("Txzrq3", 7, "Tdwjhddtj", "mode=4 sub=1")},
      {"dxBarButton54", rep("Txzrq3", 7, "Tdwjhtj", "mode=1 sub=2")},
      {"dxBarButton53", rep("Txzrq3", 7, "Tdwjhtj", "mode=2 sub=2")},
      {"dxBarButton210", rep("Txzrq3", 7, "Tdwjhtj", "mode=3 sub=2")},
      {"dxBarButton162", rep("Txzrq3", 7, "Tdwjhtj", "mode=4 sub=2")},
      {"dxBarButton251", rep("Txzrqproject", 3, "Tprojectjhtj", "sub=2")},
      {"dxBarButton164", rep("Txzrq3", 7, "Txszktj")},
      {"dxBarButton168", rep("Txzrq3", 7, "Tlyxstj")},
      {"dxBarButton174", rep("Txzrq3", 7, "Txsphtj", "mode=1")},
      {"dxBarButton175", rep("Txzrq3", 7, "Txsphtj", "mode=2")},
      {"dxBarButton176", rep("Txzrq3", 7, "Txsphtj", "mode=3")},
      {"dxBarButton177", rep("Txzrq3", 7, "Txsphtj", "mode=4")},
      {"dxBarButton217", rep("Txzrq3", 7, "Tfldqtj", "mode=3")},
      {"dxBarButton165", rep("Txzrq3", 7, "Tfldqtj", "mode=2", P{{3, ""}})},
      {"dxBarButton166", rep("Txzrq3", 7, "Tfldqtj", "mode=1", P{{4, ""}})},
      {"dxBarButton170", rep("Txzrq3", 7, "Txscbfx")},
      {"dxBarButton228", rep("Txzrq", 2, "Tspxsckfb")},
      {"dxBarButton169", rep("Txzrq4", 3, "Tcxzxsp", "mode=1")},
      {"dxBarButton172", rep("Txzrq4", 3, "Tcxzxsp", "mode=2")},
      {"dxBarButton202", rep("Txzrq", 2, "Tdwhktj", "mode=1")},
      {"dxBarButton203", rep("Txzrq", 2, "Tdwhktj", "mode=2")},
      {"dxBarButton173", rep("Txzrq", 2, "Tkpcx")},
      {"dxBarButton237", "Tbilltracespbm"},
      {"dxBarButton284", query("Tddcx1", "Tddcx", "djlx=200 p1=2")},
      {"dxBarButton163", rep("Txzrq3", 7, "Tdwjhddtj", "mode=1 sub=2")},
      {"dxBarButton62", rep("Txzrq3", 7, "Tdwjhddtj", "mode=2 sub=2")},
      {"dxBarButton63", rep("Txzrq3", 7, "Tdwjhddtj", "mode=4 sub=2")},
      {"dxBarButton83", "Tqcsp p1=qm"},
      {"dxBarButton212", "Tspckfb"},
      {"dxBarButton215", rep("Txzrq4", 3, "Tqnjxctj")},
      {"dxBarButton264", "Tspggxpxhtj", "按规格型号查询"},
      {"dxBarButton140", "Tkcbj p1=sxbj"},
      {"dxBarButton141", "Tkcbj p1=xxbj"},
      {"dxBarButton142", "Tbqzcx"},
      {"dxBarButton146", "Tjjjccx p1=jj"},
      {"dxBarButton147", "Tjjjccx p1=jc"},
      {"dxBarButton181", rep("Txzrq3", 7, "Tjhxsdjtj", "mode=1")},
      {"dxBarButton180", rep("Txzrq3", 7, "Tjhxsdjtj", "mode=2")},
      {"dxBarButton178", rep("Txzrq3", 7, "Tjhxsdjtj", "mode=3")},
      {"dxBarButton179", rep("Txzrq3", 7, "Tjhxsdjtj", "mode=4")},
      {"dxBarButton208", rep("Txzrq3", 7, "Tjhxsdjtj", "mode=5")},
      {"dxBarButton209", rep("Txzrq3", 7, "Tjhxsdjtj", "mode=6")},
      {"dxBarButton185", rep("Txzrq3", 7, "Tlldjtj", "mode=1")},
      {"dxBarButton186", rep("Txzrq3", 7, "Tlldjtj", "mode=2")},
      {"dxBarButton193", rep("Txzrq3", 7, "Tlldjtj", "mode=3")},
      {"dxBarButton187", rep("Txzrq3", 7, "Tlldjtj", "mode=4")},
      {"dxBarButton182", rep("Txzrq3", 7, "Tlldjtj", "mode=5")},
      {"dxBarButton183", rep("Txzrq3", 7, "Ttjdjtj")},
      {"dxBarButton184", rep("Txzrq3", 7, "Tykdjtj", "mode=1")},
      {"dxBarButton194", rep("Txzrq3", 7, "Tykdjtj", "mode=2")},
      {"dxBarButton197", rep("Txzrq3", 7, "Tjjjcdjtj", "mode=1")},
      {"dxBarButton198", rep("Txzrq3", 7, "Tjjjcdjtj", "mode=2")},
      {"dxBarButton195", rep("Txzrq3", 7, "Tjjjcdjtj", "mode=3")},
      {"dxBarButton196", rep("Txzrq3", 7, "Tjjjcdjtj", "mode=4")},
      {"dxBarButton155", "Twtkh"},
      {"dxBarButton156", rep("Txzrq2", 3, "Twtfx")},
      {"dxBarButton157", "Twtsp p1=qm"},
      {"dxBarButton213", rep("Txzrq4", 3, "Tjxctj", "mode=1")},
      {"dxBarButton214", rep("Txzrq4", 3, "Tjxctj", "mode=2")},
      {"dxBarButton88", rep("Txzrq", 2, "Tjsrhktj", "mode=1")},
      {"dxBarButton90", rep("Txzrq", 2, "Tjsrysk")},
      {"dxBarButton91", rep("Txzrq", 2, "Tjsrhktj", "mode=2")},
      {"dxBarButton74", "Tysyf"},
      {"dxBarButton78", "Tcqys"},
      {"dxBarButton76", rep("Txzrq", 2, "Twlfx")},
      {"dxBarButton144", "Tyszlfx"},
      {"dxBarButton145", rep("Txzrq", 2, "Tdjjscx")},
      {"dxBarButton216", rep("Txzrq", 2, "Tjyqktj")},
      {"dxBarButton99", "Tyh"},
      {"dxBarButton92", rep("Txzrq5", 3, "Tsfkrb")},
      {"dxBarButton98", rep("Txzrq", 2, "Tsrfytj", "mode=1")},
      {"dxBarButton204", rep("Txzrq6", 4, "Tlysrfytj", "mode=1")},
      {"dxBarButton206", rep("Txzrq", 2, "Tjsrbmsrfytj", {}, P{{3, "sr"}, {4, "jsr"}})},
      {"dxBarButton205", rep("Txzrq", 2, "Tbmsrfytj", {}, P{{3, "sr"}, {4, "bm"}})},
      {"dxBarButton254", rep("Txzrq", 2, "Tbmsrfytj", {}, P{{3, "sr"}, {4, "dw"}})},
      {"dxBarButton188", rep("Txzrq", 2, "Tsrfytj", "mode=2")},
      {"dxBarButton207", rep("Txzrq6", 4, "Tlysrfytj", "mode=2")},
      {"dxBarButton189", rep("Txzrq", 2, "Tjsrbmsrfytj", {}, P{{3, "fy"}, {4, "jsr"}})},
      {"dxBarButton190", rep("Txzrq", 2, "Tbmsrfytj", {}, P{{3, "fy"}, {4, "bm"}})},
      {"dxBarButton250", rep("Txzrq", 2, "Tprojectsrfytj", {}, P{{3, "fy"}, {4, "bm"}})},
      {"dxBarButton253", rep("Txzrq", 2, "Tbmsrfytj", {}, P{{3, "fy"}, {4, "dw"}})},
      // 辅助功能
      {"dxBarButton286", "Twjgl", "进入物价管理"},
      {"dxBarButton287", "Tzkgz", "进入价格折扣跟踪"},
      {"dxBarButton288", "Ttuihuozkgz", "进入进货销售退货价格跟踪"},
      // 系统维护
      {"dxBarButton111", "Tqcsp p1=qc"}, {"dxBarButton112", "Tqcysyf"}, {"dxBarButton122", "Tqcxjyh"},
      {"dxBarButton113", "Twtsp p1=qc"}, {"dxBarButton116", "Tjcsp"}, {"dxBarButton117", "Tjrsp"},
      {"dxBarButton109", "Thyk", "进入会员卡管理"},
      {"dxBarButton104", "Txtpz", "进入系统配置"},
      {"dxBarButton106", "Txtcj", "进入系统重建"},
      {"dxBarButton248", "Texcel"},
      {"dxBarButton46", "Tczyxx"}, {"dxBarButton47", "Tmmxg"}, {"dxBarButton48", "Tsjlog"},
      {"dxBarButton77", "TAbout"},
  };
}

shell::OperatorRights rightsWithout(std::initializer_list<int> refused) {
  // Starts from all rights and clears the given bz indexes, the same numbers the row names below
  // give as bz10, bz24 and so on.
  shell::OperatorRights r = shell::all_rights();
  for (int k : refused) r.bz[k] = false;
  return r;
}

// Every right, both switches of the set on (so the project and partner items
// are there), the books not yet opened.
void everyRight() {
  // Set before apply_set_switches runs, so that call already finds both switches on. Rights go
  // first and switches second, the order the cases below keep when they apply them again.
  sys_config.KG[12] = sys_config.KG[13] = true;
  shell::apply_rights(shell::all_rights());
  shell::apply_set_switches();
}

}  // namespace

class MainformTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;

  int logLines() { return set->db().scalar("select count(*) from sjlog").toInt(); }
  QString lastLog() {
    return set->db().scalar("select title from sjlog where id=(select max(id) from sjlog)").toString();
  }

 private slots:
  // One set for all cases: the log checks count the lines each case adds.
  void initTestCase() {
    // Sharing the set also means that a setting booked by one row is still there for the next, so
    // rows that depend on one have to write it themselves.
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
  }
  void cleanupTestCase() { set.reset(); }
  void init() {
    reset_shared_state();
    czy_name = QStringLiteral("系统管理员");
  }
  void cleanup() {
    // Needed beside the StandIns destructor because
    // items_switch_on_when_their_windows_are_registered registers functions directly, one of them
    // holding a reference to a local list.
    clear_menu_registrations();
    shell::set_current_rights({});
  }

  void every_item_opens_as_the_menu_says_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("trace");
    QTest::addColumn<QString>("log");
    QSet<QString> seen;
    for (const Expect& e : expectations()) {
      seen << QString::fromLatin1(e.item);
      QTest::newRow(e.item) << QString::fromLatin1(e.item) << e.trace << QString::fromUtf8(e.log);
    }
    // Every row of the opening table is covered here, and nothing else.
    QSet<QString> rows;
    for (const shell::OpenItem* r = shell::open_items_begin(); r != shell::open_items_end(); ++r)
      rows << QString::fromLatin1(r->item);
    // The sets differ when the table gains an item with no expectation or loses one that is still
    // expected; order and repeated rows do not matter.
    QCOMPARE(rows, seen);
  }
  void every_item_opens_as_the_menu_says() {
    QFETCH(QString, item);
    QFETCH(QString, trace);
    QFETCH(QString, log);
    // Built before the recorders, so the registrations reach a form that already exists, and
    // destroyed after them, as locals go in reverse order.
    Tmainform main;
    StandIns windows;
    everyRight();
    shell::ScriptedPrompter prompts;
    QVERIFY(main.item(item)->isEnabled() || !main.item(item)->isVisible());

    // Comes after the form and the rights are set up, so nothing they may write to the parameters
    // can show in the trace.
    presetState();
    const int before = logLines();
    QVERIFY(main.run_item(item));
    QCOMPARE(windows.trace.join(QStringLiteral(" | ")), trace);
    QCOMPARE(logLines(), before + (log.isEmpty() ? 0 : 1));
    if (!log.isEmpty()) QCOMPARE(lastLog(), log);
    QVERIFY(prompts.messages().isEmpty());
    // A picker starts from "nothing chosen".
    for (int flag : windows.sawFlag) QCOMPARE(flag, 0);

    // A cancelled picker opens nothing.
    if (!windows.sawFlag.isEmpty()) {
      // The first run left its lines here and its results in the parameters, so both are put back
      // before the cancelled run.
      windows.trace.clear();
      windows.cancel = true;
      presetState();
      main.run_item(item);
      QCOMPARE(windows.trace.size(), 1);
      // Field 0 is the text before the first " | ", which is the picker's part; the window's part
      // must be missing. For dxBarButton173 that leaves "Txzrq".
      QCOMPARE(windows.trace.first(), trace.section(QStringLiteral(" | "), 0, 0));
      QCOMPARE(logLines(), before + (log.isEmpty() ? 0 : 1));
    }
  }

  // An item is enabled once its window (and its picker) are there.
  void items_switch_on_when_their_windows_are_registered() {
    Tmainform main;
    everyRight();
    QVERIFY(!main.item("dxBarButton3")->isEnabled());
    register_window_show("Tjhd", [] {});
    QVERIFY(main.item("dxBarButton3")->isEnabled());
    // dxBarButton69 opens Tdwjhtj through the picker Txzrq3, so the window alone is not enough;
    // the item comes on with the second registration.
    register_window_show("Tdwjhtj", [] {});
    QVERIFY(!main.item("dxBarButton69")->isEnabled());
    register_window_show("Txzrq3", [] {});
    QVERIFY(main.item("dxBarButton69")->isEnabled());
    // The rights still decide.
    shell::apply_rights(rightsWithout({1}));
    QVERIFY(!main.item("dxBarButton3")->isEnabled());
    // A plain action keeps working.
    QStringList ran;
    // This item is run through a registered action and has no row in the opening table, yet
    // run_item has to accept it and run it once.
    register_menu_action("dxBarButton44", [&] { ran << "backup"; });
    shell::apply_rights(shell::all_rights());
    QVERIFY(main.run_item("dxBarButton44"));
    QCOMPARE(ran, QStringList{"backup"});
  }

  // Toolbar buttons, their drop-down entries and the navigation links: what
  // each opens, and the refusal when the operator may not.
  void toolbar_lists_and_links_data() {
    QTest::addColumn<QString>("control");
    // Indexes into OperatorRights::bz that are switched off for the row; an empty list leaves
    // every right on.
    QTest::addColumn<QList<int>>("refused");
    QTest::addColumn<bool>("opened");  // the books are opened already
    QTest::addColumn<QString>("trace");
    // An empty trace with an empty message is a real expectation too: the control does nothing and
    // says nothing.
    QTest::addColumn<QString>("message");
    const QString no = kNoRight;
    QTest::newRow("单据查询") << "RzToolButton9" << QList<int>{} << false << query("Tywdjcx1", "Tywdjcx") << "";
    QTest::newRow("单据查询 without bz10") << "RzToolButton9" << QList<int>{10} << false << "" << no;
    QTest::newRow("草稿查询") << "RzToolButton5" << QList<int>{} << false << query("Tywdraftcx1", "Tywdraftcx") << "";
    QTest::newRow("库存状况") << "RzToolButton4" << QList<int>{} << false << "Tqcsp p1=qm" << "";
    QTest::newRow("库存状况 without bz11") << "RzToolButton4" << QList<int>{11} << false << "" << no;
    QTest::newRow("现金银行 without bz15") << "RzToolButton3" << QList<int>{15} << false << "" << no;
    QTest::newRow("应收应付") << "RzToolButton2" << QList<int>{} << false << "Tysyf" << "";
    QTest::newRow("应收应付 without bz14") << "RzToolButton2" << QList<int>{14} << false << "" << no;
    QTest::newRow("经营报表 without bz28") << "RzToolButton8" << QList<int>{28} << false << "" << no;
    QTest::newRow("物价管理 without bz26") << "RzToolButton7" << QList<int>{26} << false << "" << no;
    QTest::newRow("进货统计") << "RzToolButton1" << QList<int>{} << false << rep("Txzrq3", 7, "Tdwjhtj", "mode=1 sub=1")
                          << "";
    QTest::newRow("开帐 while the books are opened") << "RzToolButton12" << QList<int>{} << true << "开帐" << "";
    QTest::newRow("开帐 without bz24") << "RzToolButton12" << QList<int>{24} << false << "" << no;
    // The list's 经营情况统计 is the partner report of 单位经营情况.
    QTest::newRow("销售统计 › 经营情况统计") << "N11" << QList<int>{} << false << rep("Txzrq", 2, "Tdwhktj", "mode=1") << "";
    QTest::newRow("销售统计 › 商品销售排行") << "N2" << QList<int>{} << false << rep("Txzrq3", 7, "Txsphtj", "mode=1") << "";
    QTest::newRow("销售统计 list without bz13") << "N1" << QList<int>{13} << false << "" << no;
    QTest::newRow("销售统计 › 商品销售成本 without bz28") << "N10" << QList<int>{28} << false << "" << no;
    QTest::newRow("期初建帐 › 库存商品") << "N3" << QList<int>{} << false << "Tqcsp p1=qc" << "";
    QTest::newRow("期初建帐 › 借进商品") << "N9" << QList<int>{} << false << "Tjrsp" << "";
    QTest::newRow("期初建帐 list without bz27") << "N7" << QList<int>{27} << false << "" << no;

    QTest::newRow("purchase receipt picture") << "Image6" << QList<int>{} << false << doc("Tjhd", "1") << "";
    QTest::newRow("purchase receipt picture without bz1") << "Image6" << QList<int>{1} << false << "" << no;
    QTest::newRow("stock picture without bz11") << "Image5" << QList<int>{11} << false << "" << no;
    QTest::newRow("retail counter picture") << "ImagePos1" << QList<int>{} << false << doc("Tlsd", "7") << "";
    QTest::newRow("retail return picture without bz3") << "ImagePos2" << QList<int>{3} << false << "" << no;
    QTest::newRow("customer follow-up picture") << "Image50" << QList<int>{} << false << "TFnewcontact" << "";
    QTest::newRow("settings picture without bz24") << "Image43" << QList<int>{24} << false << "" << no;
    QTest::newRow("purchase report link") << "Label32" << QList<int>{} << false
                                          << rep("Txzrq3", 7, "Tdwjhtj", "mode=1 sub=1") << "";
    QTest::newRow("order report link") << "Label138" << QList<int>{} << false
                                       << rep("Txzrq3", 7, "Tdwjhddtj", "mode=4 sub=1") << "";
    QTest::newRow("purchase report link without bz12") << "Label32" << QList<int>{12} << false << "" << "";
    QTest::newRow("cost link without bz28") << "Label73" << QList<int>{28} << false << "" << "";
    QTest::newRow("stock alarm link") << "Label45" << QList<int>{} << false << "Tkcbj p1=sxbj" << "";
    QTest::newRow("lent goods link") << "Label49" << QList<int>{} << false << "Tjjjccx p1=jc" << "";
    // The links keep their label's right and need the right of what they run.
    QTest::newRow("return statistics link without bz19") << "Label136" << QList<int>{19} << false << "" << no;
    QTest::newRow("receivables link without bz14") << "Label137" << QList<int>{14} << false << "" << no;
    // This link depends on two rights: without bz17 it answers with the message, without bz6 it
    // stays silent.
    QTest::newRow("lent goods link without bz17") << "Label49" << QList<int>{17} << false << "" << no;
    QTest::newRow("lent goods link without bz6") << "Label49" << QList<int>{6} << false << "" << "";
    QTest::newRow("other income link without bz20") << "Label57" << QList<int>{20} << false << "" << no;
    QTest::newRow("other income link without bz16") << "Label57" << QList<int>{16} << false << "" << no;
    QTest::newRow("other income link") << "Label59" << QList<int>{} << false
                                       << rep("Txzrq", 2, "Tbmsrfytj", {}, {{3, "sr"}, {4, "bm"}}) << "";
    QTest::newRow("partner income link without bz9") << "Label55" << QList<int>{9} << false << "" << no;
    // The fixed empty p4 gives "Txzrq3 mode=1 p4= | Tfldqtj mode=1 p1=r1 p2=r2 p3=r3 p4= p5=r5
    // p6=r6 p7=r7", so the picker's fourth result must not reach the window.
    QTest::newRow("sales link") << "Label72" << QList<int>{} << false
                                << rep("Txzrq3", 7, "Tfldqtj", "mode=1", {{4, ""}}) << "";
    QTest::newRow("sales link without bz13") << "Label70" << QList<int>{13} << false << "" << "";
  }
  void toolbar_lists_and_links() {
    QFETCH(QString, control);
    QFETCH(QList<int>, refused);
    QFETCH(bool, opened);
    QFETCH(QString, trace);
    QFETCH(QString, message);
    Tmainform main;
    StandIns windows;
    // Refers to the local windows object, so it may not outlive it; the StandIns destructor clears
    // this registration along with its own.
    register_menu_action("dxBarButton258", [&] { windows.trace << QStringLiteral("开帐"); });
    // Written for every row, opened or not, because the shared set would otherwise keep the value
    // of the row before.
    test::book_setting("okflag", opened);
    // Called for the set switches it turns on; the rights it gives are narrowed straight after,
    // and the switches are then applied again over the narrowed rights.
    everyRight();
    shell::OperatorRights r = shell::all_rights();
    for (int k : refused) r.bz[k] = false;
    shell::apply_rights(r);
    shell::apply_set_switches();
    main.resize(1400, 900);
    main.show();
    // The form has to be on screen, because the visibility checks and the mouse click below work
    // on widgets that are really shown.
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    shell::ScriptedPrompter prompts;
    presetState();

    if (auto* b = main.findChild<QToolButton*>(control)) {
      // A click does nothing on a disabled button, so a row that expects the message also requires
      // the refused button to stay enabled.
      b->click();
    } else if (auto* a = main.findChild<QAction*>(control)) {
      a->trigger();
    } else {
      QWidget* w = main.daohang->findChild<QWidget*>(control);
      QVERIFY(w);
      // Its page first, as a user would.
      for (int k = 0; k < Tdaohang1::kPages; ++k) {
        // A widget on a page that is not selected is not visible, so the pages are tried in turn
        // until it shows. If none shows it, the check after the loop fails.
        main.daohang->select_page(k);
        if (w->isVisible()) break;
      }
      QVERIFY(w->isVisible());
      QTest::mouseClick(w, Qt::LeftButton);
    }
    QCOMPARE(windows.trace.join(QStringLiteral(" | ")), trace);
    // Compares the whole list, so a second message fails as much as a missing one. The trailing
    // blanks of kNoRight count.
    QCOMPARE(prompts.messages(), message.isEmpty() ? QStringList() : QStringList{message});
  }

  // The navigation page by keyboard: the tabs take the focus, Up and Down
  // switch the page, Right enters it, the arrows move between its pictures
  // and links (Left from the first column back to the tab), Enter runs one:
  // the retail counter is reached without the mouse.
  void navigation_by_keys() {
    Tmainform main;
    StandIns windows;
    everyRight();
    shell::apply_rights(shell::all_rights());
    shell::apply_set_switches();
    main.resize(1400, 900);
    main.show();
    // Waits for the active window and not just a shown one, since the keyboard focus goes to a
    // widget only in the active window.
    QVERIFY(QTest::qWaitForWindowActive(&main));
    shell::ScriptedPrompter prompts;
    presetState();
    Tdaohang1* nav = main.daohang;
    auto focus = [] { return test::name_of(QApplication::focusWidget()); };
    // Sends the key to the widget that has the focus at that moment, so each press starts where
    // the one before ended, as it does for a user.
    auto press = [](int key) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
      QApplication::processEvents();
    };
    // A tab has two pictures: Image35 when it is not selected and Image35On when it is, so the
    // selected one takes the focus.
    nav->findChild<QWidget*>("Image35On")->setFocus();
    QCOMPARE(focus(), QStringLiteral("Image35On"));
    press(Qt::Key_Tab);
    QCOMPARE(focus(), QStringLiteral("Image36"));  // the next tab, by Tab
    // Tab moves only the focus; Enter selects the page, and the focus has to pass from Image36 to
    // Image36On, which then takes its place.
    press(Qt::Key_Return);
    QCOMPARE(nav->current_page(), 1);
    QCOMPARE(focus(), QStringLiteral("Image36On"));
    // On a tab the arrows switch the page at once, without Enter, and the focus goes with the
    // selection.
    press(Qt::Key_Down);
    QCOMPARE(nav->current_page(), 2);
    QCOMPARE(focus(), QStringLiteral("Image37On"));
    press(Qt::Key_Up);
    QCOMPARE(nav->current_page(), 1);
    press(Qt::Key_Right);
    QCOMPARE(focus(), QStringLiteral("Image23"));
    press(Qt::Key_Right);
    QCOMPARE(focus(), QStringLiteral("Image24"));
    // From Image24 the first Left reaches Image23 in the first column, the second goes back to the
    // tab.
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    QCOMPARE(focus(), QStringLiteral("Image36On"));
    press(Qt::Key_Right);
    press(Qt::Key_Down);
    QCOMPARE(focus(), QStringLiteral("ImagePos1"));
    press(Qt::Key_Down);
    // Checked by class and not by name: whichever link lies below the picture, Up has to lead back
    // to ImagePos1.
    QVERIFY(qobject_cast<shell::NavLink*>(QApplication::focusWidget()));
    press(Qt::Key_Up);
    QCOMPARE(focus(), QStringLiteral("ImagePos1"));
    press(Qt::Key_Return);
    QCOMPARE(windows.trace.join(QStringLiteral(" | ")), doc("Tlsd", "7"));
  }

  // Every tab, picture and link of the navigation page shows when it has
  // the focus (a user aims the arrows and Enter by it), and a picture with
  // the focus looks other than one under the mouse.
  void navigation_focus_is_seen() {
    // Called before the form is built and shown, so the frames are on for every image taken below.
    ui::show_focus_frames();
    Tmainform main;
    everyRight();
    shell::apply_rights(shell::all_rights());
    shell::apply_set_switches();
    main.resize(1400, 900);
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    Tdaohang1* nav = main.daohang;
    QStringList unseen;
    int seen = 0;
    for (int k = 0; k < Tdaohang1::kPages; ++k) {
      nav->select_page(k);
      QApplication::processEvents();
      for (QWidget* w : nav->findChildren<QWidget*>()) {
        // Skips widgets of the other pages and those Tab cannot reach. A tab that shows on several
        // pages is checked again on each.
        if (!w->isVisible() || !(w->focusPolicy() & Qt::TabFocus)) continue;
        // Takes the focus away from the widget first; otherwise both images could be taken with
        // the focus on and come out equal.
        nav->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        const QImage off = w->grab().toImage();
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        const QImage on = w->grab().toImage();
        if (on == off) unseen << test::name_of(w);
        ++seen;
        if (auto* picture = qobject_cast<shell::NavPicture*>(w)) {
          nav->setFocus(Qt::OtherFocusReason);
          // The event is sent straight to the picture, so the real pointer plays no part and the
          // hovered look is drawn without the focus.
          QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
          QApplication::sendEvent(picture, &enter);
          const QImage hovered = picture->grab().toImage();
          // Ends the hover, so that the look does not stay on for the images taken later.
          QEvent leave(QEvent::Leave);
          QApplication::sendEvent(picture, &leave);
          if (hovered == on) unseen << test::name_of(w) + QStringLiteral(" (as hovered)");
        }
      }
    }
    // Guards against passing with nothing checked, for example if no page were visible and the
    // loops skipped every widget.
    QVERIFY(seen > 40);
    QCOMPARE(unseen.join(QLatin1Char(' ')), QString());
  }

  void one_page_at_a_time() {
    Tmainform main;
    main.resize(1400, 900);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    Tdaohang1* nav = main.daohang;
    QCOMPARE(nav->current_page(), 0);
    // Both lists follow the page index: index 2 is Panel5 with the tab Image37, which is what the
    // click below relies on.
    const QStringList pages = {"Panel10", "Panel6", "Panel5", "Panel3", "Panel8", "Panel4"};
    const QStringList tabs = {"Image35", "Image36", "Image37", "Image38", "Image40", "Image41"};
    auto visible = [&](const QStringList& names) {
      QStringList out;
      for (const QString& n : names)
        if (nav->findChild<QWidget*>(n)->isVisible()) out << n;
      return out;
    };
    QCOMPARE(visible(pages), QStringList{"Panel10"});
    QTest::mouseClick(nav->findChild<QWidget*>("Image37"), Qt::LeftButton);
    QCOMPARE(visible(pages), QStringList{"Panel5"});
    QVERIFY(nav->findChild<QWidget*>("Image37On")->isVisible());
    // Image37 is missing because Image37On takes its place while the page is selected.
    QCOMPARE(visible(tabs), (QStringList{"Image35", "Image36", "Image38", "Image40", "Image41"}));
    // The page fills the client area and follows its size.
    QCOMPARE(nav->size(), main.Panel1->size());
    main.resize(1200, 800);
    // The new size may arrive only with later events, so the compare is tried again for a while
    // before it fails.
    QTRY_COMPARE(nav->size(), main.Panel1->size());
  }
};

TALLYRA_TEST_MAIN(MainformTest)
#include "dbtest_mainform.moc"
