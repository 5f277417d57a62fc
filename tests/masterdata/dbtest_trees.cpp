// Tree families through their list and edit windows: codes and parent ids,
// the width and depth refusals, deletes, used records, depth and leaf markers
// and the row-key counters.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <atomic>
#include <functional>
#include <set>
#include <thread>

#include "masterdata/categories/categories.h"
#include "masterdata/categories/warehouse_categories.h"
#include "masterdata/common/counter.h"
#include "masterdata/departments/departments.h"
#include "masterdata/projects/projects.h"
#include "masterdata/regions/regions.h"
#include "platform/db/values.h"
#include "platform/ui/treelist.h"
#include "shell/dm1.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "tests/support/fixture.h"

using masterdata::TreeEditBase;
using masterdata::TreeListBase;

namespace {

// The list and edit window of one family, held by their base classes so the same steps run on each
// family. The pointers come from shell::window and are not owned here; they are good until cleanup
// clears the windows.
struct Windows {
  TreeListBase* list;
  TreeEditBase* edit;
};

// The families by name, with the settings field that holds their width.
Windows windows(const QString& family) {
  if (family == "regions") return {shell::window<Tdqbm>(), shell::window<Tdqbm1>()};
  if (family == "departments") return {shell::window<Tbmbm>(), shell::window<Tbmbm1>()};
  if (family == "projects") return {shell::window<Tprojectbase>(), shell::window<Tprojectbase1>()};
  if (family == "goods") return {shell::window<Tflbm>(), shell::window<Tflbm1>()};
  if (family == "partners") return {shell::window<Twlflbm>(), shell::window<Twlflbm1>()};
  // Stands for the warehouse categories, but any misspelt family name ends here too.
  return {shell::window<Tckflbm>(), shell::window<Tckflbm1>()};
}

// Regions and departments have no field here, so a width passed for them changes nothing; their
// data rows use 2 for that reason. Call it before the family's windows are shown.
void set_width(const QString& family, int w) {
  if (family == "projects") sys_config.project = w;
  if (family == "goods") sys_config.spbmfl_bit = w;
  if (family == "partners") sys_config.wldwbmfl_bit = w;
  if (family == "warehouse") sys_config.ckbmfl_bit = w;
}

// Compares the full code exactly, letter case included, and gives the row number in the list's
// query, or -1 when the code is not loaded.
int row_of(const TreeListBase& list, const QString& code) {
  const QString column = QString::fromLatin1(list.family().codeColumn);
  for (int r = 0; r < list.ADOQuery1.rowCount(); ++r)
    if (list.ADOQuery1.text(r, column) == code) return r;
  return -1;
}

void focus(TreeListBase& list, const QString& code) {
  // An empty code leaves the current row alone, which is what a first row on an empty table needs.
  if (code.isEmpty()) return;
  const int r = row_of(list, code);
  // QVERIFY2 returns from this helper and not from the test, so a missing code marks the test as
  // failed while the caller carries on.
  QVERIFY2(r >= 0, qPrintable(code));
  list.set_current_row(r);
}

// Opens the edit window as the list does, without showing it.
TreeEditBase* prepare(Windows w, int mode) {
  // The mode and the list have to be in place before FormShow, which starts the edit from them.
  // Mode 1 begins a sibling of the list's current row, 2 a child of it, and 3 edits the row
  // itself.
  open_mode = mode;
  w.edit->set_list(w.list);
  w.edit->FormShow();
  return w.edit;
}

// Adds a row through the edit window: mode 1 sibling or 2 child of `at`.
bool add(Windows w, int mode, const QString& at, const QString& item, const QString& name) {
  // `item` is the row's own part of the code, not the full code: mode 2 at 01 with item 02 makes
  // 0102, while mode 1 at 0101 with item 02 makes the same code as a sibling.
  focus(*w.list, at);
  TreeEditBase* e = prepare(w, mode);
  e->Edit2->setText(item);
  e->DBEdit1->setText(name);
  // The result is kept before reject, which runs either way: after a refused save it drops the row
  // that was begun, so the next call starts without leftovers.
  const bool ok = e->savedata();
  e->reject();
  return ok;
}

}  // namespace

// Every test has its own account set and works through windows(), focus(), prepare() and add(), so
// most steps run the edit window's own checks without putting it on screen. Results are read back
// from the table by SQL, apart from what the window or list shows.
class TreesTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<test::AccountSet> set;
  db::Connection& c() { return set->db(); }
  // Trimmed, so that padding around a stored code or name does not decide a comparison.
  QString text(const QString& sql, const QVariantList& v = {}) { return c().scalar(sql, v).toString().trimmed(); }
  qint64 number(const QString& sql, const QVariantList& v = {}) { return db::to_int64(c().scalar(sql, v)); }

 private slots:
  void init() {
    set = std::make_unique<test::AccountSet>();
    QVERIFY(set->ok());
    // sys_config is global and some tests change a width, so each test starts again from 2.
    sys_config.spbmfl_bit = sys_config.wldwbmfl_bit = sys_config.ckbmfl_bit = sys_config.project = 2;
    czy_id = 1;
  }
  void cleanup() {
    shell::clear_windows();
    set.reset();
  }

  // Widths from 1 to 3 are mixed in to show that codes are cut by the configured width and not by
  // a fixed two characters.
  void codes_and_parent_ids_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("w");
    QTest::newRow("regions") << "regions" << 2;
    QTest::newRow("departments") << "departments" << 2;
    QTest::newRow("projects w 3") << "projects" << 3;
    QTest::newRow("goods categories w 3") << "goods" << 3;
    QTest::newRow("partner categories") << "partners" << 2;
    QTest::newRow("warehouse categories w 1") << "warehouse" << 1;
  }
  void codes_and_parent_ids() {
    QFETCH(QString, family);
    QFETCH(int, w);
    set_width(family, w);
    shell::ScriptedPrompter prompts;
    Windows win = windows(family);
    win.list->FormShow();
    const masterdata::TreeFamily& f = win.list->family();
    const QString table = QString::fromLatin1(f.table), code = QString::fromLatin1(f.codeColumn);
    // Pads the number to the width with zeros: item(2) is 02 for width 2 and 002 for width 3.
    auto item = [w](int k) { return QString::number(k).rightJustified(w, QLatin1Char('0')); };
    // A row's parent column holds the parent's id and not its code, so the two lookups are
    // compared with each other; a top row has -1.
    auto idOf = [&](const QString& c0) {
      return text(QStringLiteral("select id from %1 where %2=?").arg(table, code), {c0});
    };
    auto parentOf = [&](const QString& c0) {
      return text(QStringLiteral("select parent from %1 where %2=?").arg(table, code), {c0});
    };

    // A sibling on an empty table is a top row with the parent part hidden.
    focus(*win.list, QString());
    TreeEditBase* e = prepare(win, 1);
    // The window itself is not shown, so isVisible would be false in any case; isVisibleTo asks
    // whether the box would appear with its window.
    QVERIFY(!e->Edit1->isVisibleTo(e));
    QCOMPARE(e->Edit2->maxLength(), w);
    // Drops the row that prepare began, so that add starts on a table that is still empty.
    e->reject();
    QVERIFY(add(win, 1, QString(), item(1), "一"));
    QCOMPARE(parentOf(item(1)), QStringLiteral("-1"));
    // A child under the new row, then its sibling, then a grandchild.
    const QString a = item(1), b = item(1) + item(1), b2 = item(1) + item(2), g = b2 + item(3);
    // With width 2 the codes are a = 01, b = 0101, b2 = 0102 and g = 010203.
    QVERIFY(add(win, 2, a, item(1), "二"));
    QVERIFY(add(win, 1, b, item(2), "三"));
    QVERIFY(add(win, 2, b2, item(3), "四"));
    QCOMPARE(parentOf(b), idOf(a));
    // b2 was added as a sibling of b, so it has to take b's parent and not b itself.
    QCOMPARE(parentOf(b2), idOf(a));
    QCOMPARE(parentOf(g), idOf(b2));
    // A sibling of a top row is a top row.
    QVERIFY(add(win, 1, a, item(2), "五"));
    QCOMPARE(parentOf(item(2)), QStringLiteral("-1"));
    QVERIFY(prompts.messages().isEmpty());
    // Of the five rows just the codes item(1) and item(2) stand at the top; the other three hang
    // below the first.
    QCOMPARE(win.list->cxDBTreeList1->topLevelItemCount(), 2);

    // Width: one character short refuses, naming the width.
    QVERIFY(!add(win, 1, a, QString(w - 1, QLatin1Char('9')), "短"));
    // Width 1 makes the typed item empty, which counts as one character short like the others.
    QCOMPARE(prompts.lastMessage(), QStringLiteral("每级编码长度为%1位").arg(w));
    // A name of blanks counts as no name.
    QVERIFY(!add(win, 1, a, item(9), QStringLiteral("  ")));
    QCOMPARE(prompts.lastMessage(), QStringLiteral("请输入名称    "));
    // Item 2 beside b builds the code of b2, which is taken.
    QVERIFY(!add(win, 1, b, item(2), "重"));
    QCOMPARE(prompts.lastMessage(), QStringLiteral("编码已经被使用   "));
    // Nothing of the refused rows stays behind.
    QCOMPARE(number(QStringLiteral("select count(*) from %1").arg(table)), qint64(5));
    QVERIFY(!win.list->ADOQuery1.hasChanges());

    // Depth: five levels and no more.
    QVERIFY(add(win, 2, g, item(4), "四级"));
    // g is on level three, so the two rows added here fill levels four and five.
    QVERIFY(add(win, 2, g + item(4), item(5), "五级"));
    const QString deep = g + item(4) + item(5);
    QCOMPARE(deep.size(), 5 * w);
    prompts.clear();
    focus(*win.list, deep);
    // Goes through the list's own add_child instead of the add helper, because the depth limit is
    // met there. The messages were cleared above, so the list must hold this one refusal and
    // nothing more.
    win.list->add_child();
    QCOMPARE(prompts.messages(), QStringList{QStringLiteral("代码最多5级。")});

    // Codes differing only in the case of letters are one code to every lookup.
    QVERIFY(add(win, 1, a, QString(w, QLatin1Char('A')), "字母"));
    // For width 2 this is aa against the stored AA. A comparison that told them apart would let
    // both in, and lookups that ignore case could then find either row.
    QVERIFY(!add(win, 1, a, QString(w, QLatin1Char('a')), "小写"));
    QCOMPARE(prompts.lastMessage(), QStringLiteral("编码已经被使用   "));
  }

  void editing_keeps_the_parent_part_and_frees_the_item_only_on_leaves() {
    shell::ScriptedPrompter prompts;
    Windows win = windows("regions");
    win.list->FormShow();
    QVERIFY(add(win, 1, QString(), "01", "华东"));
    QVERIFY(add(win, 2, "01", "01", "上海"));
    QVERIFY(add(win, 1, "0101", "02", "江苏"));

    focus(*win.list, "01");
    TreeEditBase* e = prepare(win, 3);
    // Codes below 01 begin with 01, so a new item here would cut them off from their parent.
    QVERIFY(!e->Edit2->isEnabled());  // rows lie below
    // The window is not shown in this test and cannot take the focus; the second half lets the
    // check hold in that case.
    QVERIFY(e->DBEdit1->hasFocus() || !e->isVisible());
    QVERIFY(e->savedata());  // nothing changed: nothing written
    e->DBEdit1->setText("华东区");
    QVERIFY(e->savedata());
    e->reject();
    QCOMPARE(text("select dqmc from dqbm where dqbm='01'"), QStringLiteral("华东区"));

    focus(*win.list, "0102");
    e = prepare(win, 3);
    QVERIFY(e->Edit2->isEnabled());
    // The code 0102 is split: the parent's part stands in the first box and the row's own item in
    // the second.
    QCOMPARE(e->Edit1->text(), QStringLiteral("01"));
    QCOMPARE(e->Edit2->text(), QStringLiteral("02"));
    // Item 01 would turn the row into 0101, its sibling's code.
    e->Edit2->setText("01");
    QVERIFY(!e->savedata());
    QCOMPARE(prompts.lastMessage(), QStringLiteral("编码已经被使用   "));
    e->Edit2->setText("02");  // its own item again
    e->DBEdit2->setText("备注");
    // The row's own stored code must not count as a duplicate, or a change of the remark alone
    // could not be saved.
    QVERIFY(e->savedata());
    e->Edit2->setText("05");
    // A second save in the same window, without preparing it again, moves the row from 0102 to
    // 0105; the name check below finds the old name under the new code.
    QVERIFY(e->savedata());
    e->reject();
    QCOMPARE(text("select dqmc from dqbm where dqbm='0105'"), QStringLiteral("江苏"));

    // 新增 after a save starts a sibling of the row just saved.
    focus(*win.list, "0101");
    e = prepare(win, 3);
    e->DBEdit1->setText("上海市");
    e->addClick();
    QCOMPARE(e->mode(), 1);
    QCOMPARE(e->Edit1->text(), QStringLiteral("01"));
    QCOMPARE(e->Edit2->text(), QString());
    // The new row exists in the list's query with state Inserted but not yet in the table, which
    // is why closing has to remove it again.
    QCOMPARE(win.list->ADOQuery1.state(e->edited_row()), db::RowState::Inserted);
    // Closing drops the row begun.
    e->reject();
    QVERIFY(!win.list->ADOQuery1.hasChanges());
    // 01, 0101 and 0105 remain.
    QCOMPARE(win.list->ADOQuery1.rowCount(), 3);
    QCOMPARE(number("select count(*) from dqbm"), qint64(3));
  }

  void moving_to_another_row_asks_to_save() {
    shell::ScriptedPrompter prompts;
    Windows win = windows("regions");
    win.list->FormShow();
    QVERIFY(add(win, 1, QString(), "01", "一"));
    QVERIFY(add(win, 1, "01", "02", "二"));
    focus(*win.list, "01");
    TreeEditBase* e = prepare(win, 3);
    e->DBEdit1->setText("改过");
    // The answer is queued before the move, which asks while it runs. No drops the change but the
    // window still goes on to 02.
    prompts.no();
    e->nextClick();
    QCOMPARE(prompts.entries().last().text, QStringLiteral("是否保存已做的修改？"));
    QCOMPARE(text("select dqmc from dqbm where dqbm='01'"), QStringLiteral("一"));
    QCOMPARE(e->Edit2->text(), QStringLiteral("02"));
    e->DBEdit1->setText("改过二");
    // With yes the change is written to 02, the row being left, before the window shows 01.
    prompts.yes();
    e->previousClick();
    QCOMPARE(text("select dqmc from dqbm where dqbm='02'"), QStringLiteral("改过二"));
    QCOMPARE(e->Edit2->text(), QStringLiteral("01"));
    e->reject();
  }

  void deletes() {
    shell::ScriptedPrompter prompts;
    Windows win = windows("regions");
    win.list->FormShow();
    QVERIFY(add(win, 1, QString(), "01", "华东"));
    QVERIFY(add(win, 2, "01", "01", "上海"));
    QVERIFY(add(win, 1, "0101", "02", "江苏"));
    // A partner that names region 0101 in dq makes it a used record.
    c().exec("insert into wldwbm (dwbm, dwmc, dq) values ('K1', '客户', '0101')");

    focus(*win.list, "01");
    win.list->delete_row();
    QCOMPARE(prompts.messages(), QStringList{QStringLiteral(" 不能删除汇总编码。")});
    // The refusal itself is the one entry: a row with others below it is turned down before the
    // question.
    QCOMPARE(prompts.entries().size(), 1);  // nothing asked

    prompts.clear();
    focus(*win.list, "0101");
    // No answer is queued, yet the delete goes past the question here and in the next step.
    win.list->delete_row();
    // entries() holds questions as well as messages, messages() the messages alone; the use is
    // found after the operator has confirmed.
    QCOMPARE(prompts.entries().first().text, QStringLiteral("确认要删除？   "));
    QCOMPARE(prompts.messages(), QStringList{QStringLiteral("已使用不能删除。   ")});
    QVERIFY(row_of(*win.list, "0101") >= 0);  // the row is back
    // Tree items are tagged with the row number of the query, so after the refused delete both the
    // row and its item must be there and agree.
    QVERIFY(win.list->cxDBTreeList1->itemOfTag(row_of(*win.list, "0101")));
    QCOMPARE(number("select count(*) from dqbm"), qint64(3));

    prompts.clear();
    focus(*win.list, "0102");
    win.list->delete_row();
    QVERIFY(prompts.messages().isEmpty());
    QCOMPARE(number("select count(*) from dqbm"), qint64(2));
    QCOMPARE(row_of(*win.list, "0102"), -1);

    // Used by a document header: departments, projects.
    Windows dep = windows("departments");
    dep.list->FormShow();
    QVERIFY(add(dep, 1, QString(), "01", "销售部"));
    c().exec("insert into prindx (id, djlx, bmbm) values (1, 1, '01')");
    prompts.clear();
    focus(*dep.list, "01");
    dep.list->delete_row();
    QCOMPARE(prompts.messages(), QStringList{QStringLiteral("已使用不能删除。   ")});
    QCOMPARE(number("select count(*) from bmbm"), qint64(1));
  }

  void used_records_keep_their_code() {
    shell::ScriptedPrompter prompts;
    // Goods categories: nothing of a used category changes, no child is added.
    Windows goods = windows("goods");
    goods.list->FormShow();
    QVERIFY(add(goods, 1, QString(), "01", "食品"));
    // From here on category 01 is named by a product in fl.
    c().exec("insert into spbm (spbm, spmc, fl) values ('S1', '面包', '01')");
    focus(*goods.list, "01");
    TreeEditBase* e = prepare(goods, 3);
    e->DBEdit1->setText("食品类");
    QVERIFY(!e->savedata());
    QCOMPARE(prompts.lastMessage(), QStringLiteral("该分类已经被商品使用,不能修改"));
    e->reject();
    // The child is refused with the same message as the edit.
    QVERIFY(!add(goods, 2, "01", "01", "面包类"));
    QCOMPARE(prompts.lastMessage(), QStringLiteral("该分类已经被商品使用,不能修改"));
    QCOMPARE(text("select flmc from flbm where flbm='01'"), QStringLiteral("食品"));
    QCOMPARE(number("select count(*) from flbm"), qint64(1));

    // Warehouse categories: the same through the warehouses.
    Windows wh = windows("warehouse");
    wh.list->FormShow();
    QVERIFY(add(wh, 1, QString(), "01", "主仓"));
    // The second category stays unused, to show that the refusal goes by the row and not by the
    // table.
    QVERIFY(add(wh, 1, "01", "02", "分仓"));
    c().exec("insert into ckbm (ckbm, ckmc, fl) values ('C1', '一号库', '01')");
    focus(*wh.list, "01");
    e = prepare(wh, 3);
    e->DBEdit1->setText("总仓");
    QVERIFY(!e->savedata());
    // The same wording as for goods categories, although here a warehouse is the user.
    QCOMPARE(prompts.lastMessage(), QStringLiteral("该分类已经被商品使用,不能修改"));
    e->reject();
    focus(*wh.list, "02");
    e = prepare(wh, 3);
    e->DBEdit1->setText("副仓");
    QVERIFY(e->savedata());
    e->reject();

    // A region partners still name keeps its code; its name may change.
    Windows reg = windows("regions");
    reg.list->FormShow();
    QVERIFY(add(reg, 1, QString(), "01", "华东"));
    c().exec("insert into wldwbm (dwbm, dwmc, dq) values ('K1', '客户', '01')");
    focus(*reg.list, "01");
    e = prepare(reg, 3);
    e->Edit2->setText("09");
    QVERIFY(!e->savedata());
    QCOMPARE(prompts.lastMessage(), QStringLiteral("该编码已经被使用,不能修改编码"));
    // With the stored code typed back, the same window saves the new name: for regions a use
    // protects the code alone.
    e->Edit2->setText("01");
    e->DBEdit1->setText("华东区");
    QVERIFY(e->savedata());
    e->reject();
    QCOMPARE(text("select dqmc from dqbm where dqbm='01'"), QStringLiteral("华东区"));
  }

  void depth_and_leaf_markers() {
    shell::ScriptedPrompter prompts;
    sys_config.spbmfl_bit = 3;
    c().exec("update xtpz set flbmidcount=41 where id=1");
    Windows win = windows("goods");
    win.list->FormShow();
    // The key is taken when the row is prepared, saved or not.
    TreeEditBase* e = prepare(win, 1);
    // The counter stood at 41, is advanced to 42 and written into the row as 042.
    QCOMPARE(win.list->ADOQuery1.text(e->edited_row(), "id"), QStringLiteral("042"));
    e->reject();
    // reject drops the row but does not give the number back, so the next row gets 043. Gaps are
    // normal; a key handed out twice is not.
    QCOMPARE(number("select flbmidcount from xtpz where id=1"), qint64(42));

    QVERIFY(add(win, 1, QString(), "001", "张三"));
    QCOMPARE(text("select id from flbm where flbm='001'"), QStringLiteral("043"));
    // The pybm column is filled from the name: the initials of Zhang San.
    QCOMPARE(text("select pybm from flbm where flbm='001'"), QStringLiteral("ZS"));
    QCOMPARE(number("select leval from flbm where flbm='001'"), qint64(1));
    QCOMPARE(number("select sonnum from flbm where flbm='001'"), qint64(0));
    QVERIFY(add(win, 2, "001", "001", "甲"));
    QVERIFY(add(win, 1, "001001", "002", "乙"));
    // sonnum is 0 on a leaf and -1 on a row with others below it, so adding the first child has to
    // change the parent too.
    QCOMPARE(number("select sonnum from flbm where flbm='001'"), qint64(-1));
    QCOMPARE(number("select leval from flbm where flbm='001002'"), qint64(2));
    QCOMPARE(number("select sonnum from flbm where flbm='001002'"), qint64(0));
    QCOMPARE(text("select parent from flbm where flbm='001002'"), QStringLiteral("043"));

    // Renaming a parent keeps it a parent.
    focus(*win.list, "001");
    e = prepare(win, 3);
    e->DBEdit1->setText("张三类");
    QVERIFY(e->savedata());
    e->reject();
    // Saving a name must not write the leaf marker back to 0.
    QCOMPARE(number("select sonnum from flbm where flbm='001'"), qint64(-1));

    // Deleting one of two children keeps the parent's marker; the last one
    // makes it a leaf again.
    focus(*win.list, "001001");
    win.list->delete_row();
    // 001002 is still below 001, so the marker stays at -1 until that one goes as well.
    QCOMPARE(number("select sonnum from flbm where flbm='001'"), qint64(-1));
    focus(*win.list, "001002");
    win.list->delete_row();
    QCOMPARE(number("select sonnum from flbm where flbm='001'"), qint64(0));
    QVERIFY(prompts.messages().isEmpty());
  }

  void two_workstations_never_share_a_row_key_data() {
    QTest::addColumn<QString>("counter");
    QTest::newRow("goods") << "flbmidcount";
    QTest::newRow("partners") << "wldwflidcount";
    QTest::newRow("warehouses") << "ckflidcount";
  }
  void two_workstations_never_share_a_row_key() {
    QFETCH(QString, counter);
    constexpr int kEach = 25;
    // Taken before the threads start, so neither of them touches the fixture's connection.
    const db::ConnectParams params = c().params();
    // One list for each thread, so pushing needs no lock; they are read after both joins. failures
    // is shared and therefore atomic.
    std::vector<qint64> got[2];
    std::atomic<int> failures{0};
    auto work = [&](int k) {
      db::Connection own(QStringLiteral("ws%1").arg(k));
      if (!own.open(params)) {
        ++failures;
        return;
      }
      for (int i = 0; i < kEach; ++i) {
        try {
          got[k].push_back(masterdata::advance_counter(own, counter));
        } catch (const db::DbError&) {
          ++failures;
        }
      }
    };
    std::thread a(work, 0), b(work, 1);
    // Both joins come before the first QCOMPARE, because a failed check returns at once and a
    // std::thread destroyed unjoined ends the program.
    a.join();
    b.join();
    QCOMPARE(failures.load(), 0);
    std::set<qint64> all(got[0].begin(), got[0].end());
    all.insert(got[1].begin(), got[1].end());
    // The set drops duplicates, so 50 different keys from 2 x 25 calls mean that no key was given
    // twice.
    QCOMPARE(int(all.size()), 2 * kEach);
    // The counter starts at 0 in a new account set and ends at 50: no call was lost by one thread
    // overwriting the other's number.
    QCOMPARE(number(QStringLiteral("select %1 from xtpz where id=1").arg(counter)), qint64(2 * kEach));
  }

  void list_window_buttons_open_the_edit_window() {
    shell::ScriptedPrompter prompts;
    auto* list = shell::window<Tdqbm>();
    list->show();
    test::ModalScript script;
    // Registered before the button is clicked, since the click does not return until the edit
    // window has closed.
    script.on("Tdqbm1", [](QWidget* w) {
      auto* e = static_cast<Tdqbm1*>(w);
      QCOMPARE(e->windowTitle(), QStringLiteral("地区编辑"));
      QTest::keyClicks(e->Edit2, "01");
      // Return walks from the item to the name, then the remark, then the button BitBtn3; each
      // step is checked before the next key.
      QTest::keyClick(e->Edit2, Qt::Key_Return);
      QVERIFY(e->DBEdit1->hasFocus());
      e->DBEdit1->setText(QStringLiteral("东北"));
      QTest::keyClick(e->DBEdit1, Qt::Key_Return);
      QVERIFY(e->DBEdit2->hasFocus());
      QTest::keyClick(e->DBEdit2, Qt::Key_Return);
      QVERIFY(e->BitBtn3->hasFocus());
      e->BitBtn4->click();
    });
    list->BitBtn1->click();
    // A failed check inside the script leaves just the lambda, so its outcome has to be read here
    // after the click.
    QVERIFY(script.done() && !script.failed());
    QCOMPARE(open_mode, 1);
    QCOMPARE(text("select dqmc from dqbm where dqbm='01'"), QStringLiteral("东北"));
    QCOMPARE(list->cxDBTreeList1->topLevelItemCount(), 1);
    QCOMPARE(list->cxDBTreeList1->topLevelItem(0)->text(1), QStringLiteral("东北"));
    list->hide();
  }
};

TALLYRA_TEST_MAIN(TreesTest)
#include "dbtest_trees.moc"
