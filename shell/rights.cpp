/*
 * Decides which main-window items and navigation labels the operator can use, from a set of yes/no
 * rights and the account set's KG switches. Two constant tables map right and switch numbers to
 * component names; apply_rights and apply_set_switches walk them and change the main window. Both
 * share one process-wide copy of the current rights. apply_rights reads the visibility that
 * apply_set_switches left, and apply_set_switches reads the rights that apply_rights stored, so
 * running either one again respects the other's result. operator_has_right asks the database
 * instead of that copy.
 */
#include "shell/rights.h"

#include <QAction>
#include <QWidget>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "shell/mainform.h"
#include "shell/shared_state.h"

namespace shell {
namespace {

// Built on first use with each flag false, so nothing is granted until a caller stores rights.
OperatorRights& currentRights() {
  static OperatorRights r;
  return r;
}

QStringList buttons(std::initializer_list<int> numbers) {
  QStringList out;
  for (int n : numbers) out << QStringLiteral("dxBarButton%1").arg(n);
  return out;
}

QStringList labels(std::initializer_list<int> numbers) {
  QStringList out;
  for (int n : numbers) out << QStringLiteral("Label%1").arg(n);
  return out;
}

}  // namespace

// `column` is called once for each of bz1 to bz33. Slot 0 stays false, so right numbers index the
// array directly.
OperatorRights rights_from_row(const std::function<QVariant(const QString&)>& column) {
  OperatorRights r;
  // Anything but 1 (0, empty, null) refuses.
  for (int k = 1; k <= kRightCount; ++k)
    r.bz[k] = db::to_int64(column(QStringLiteral("bz%1").arg(k))) == 1;
  return r;
}

OperatorRights all_rights() {
  OperatorRights r;
  for (int k = 1; k <= kRightCount; ++k) r.bz[k] = true;
  return r;
}

const std::vector<RightSwitches>& rights_table() {
  // Row order matters, since apply_rights lets a later row overwrite an earlier one.
  // dxBarButton216 stands under 13 and 28: with 13 granted and 28 refused it is first enabled,
  // then disabled. Rights 31 to 33 have no row and switch nothing here.
  static const std::vector<RightSwitches> table = {
      {1, buttons({2, 3, 20}), {}},
      {2, buttons({23, 24, 28}), {}},
      {3, buttons({27, 124}), {}},
      {4, buttons({4, 40}), {}},
      {5, buttons({25, 41}), {}},
      // The borrow and lend documents follow the right named after them.
      {6, buttons({274, 275, 276, 278}), labels({48, 49})},
      {7, buttons({135, 136, 137, 138}), {}},
      // The consignment documents likewise.
      {8, buttons({279, 280, 282, 281}), {}},
      {9,
       buttons({31, 32, 33, 34, 35, 36, 38, 125, 239, 254}) +
           QStringList{QStringLiteral("dxBarButtonShcprc"), QStringLiteral("dxBarButtonShcpcc"),
                       QStringLiteral("dxBarButtonRcccsh")},
       {}},
      {10, buttons({52, 238, 253, 252}), {}},
      {11,
       {QStringLiteral("dxBarSubItemKccx"), QStringLiteral("dxBarSubItemJxctj"),
        QStringLiteral("dxBarSubItemYwykh")},
       labels({42, 43, 44, 45, 46, 47})},
      {12, {QStringLiteral("dxBarSubItemJhtj")}, labels({32, 33, 34, 36, 40, 135, 136, 137, 138})},
      {13, QStringList{QStringLiteral("dxBarSubItemXstj")} + buttons({216, 11, 34}),
       labels({69, 70, 72, 73, 74, 75, 76, 77})},
      {14, {QStringLiteral("dxBarSubItemYsyf")}, {}},
      {15, buttons({139, 99, 92}), labels({55, 56, 57, 58, 59, 60, 62, 63})},
      {16, {QStringLiteral("dxBarSubItemQtfksk")}, {}},
      {17, {QStringLiteral("dxBarSubItemJjjccx")}, {}},
      {18, {QStringLiteral("dxBarSubItemWtdxcx")}, {}},
      {19, {QStringLiteral("dxBarSubItemDjtj")}, {}},
      {20, {QStringLiteral("dxBarSubItemJbxx")}, {}},
      {21, buttons({44, 45}), {}},
      {22, buttons({46}), {}},
      {23, buttons({48}), {}},
      {24, {QStringLiteral("dxBarSubItemGlgj")}, {}},
      {25, buttons({109}), {}},
      // Price maintenance follows its right.
      {26, buttons({286}), {}},
      {27, {QStringLiteral("dxBarSubItemQcjz")}, {}},
      {28, buttons({170, 216}), labels({73, 75})},
      {29, buttons({237}), {}},
      {30, buttons({248}), {}},
  };
  return table;
}

const std::vector<SwitchedItem>& switched_items() {
  // The last number has to agree with rights_table, where dxBarButton252 and 253 stand under 10
  // and 254 under 9; otherwise the two apply functions would disagree. 251 and 250 have no row
  // there, so the switch alone decides them.
  static const std::vector<SwitchedItem> items = {
      {QStringLiteral("dxBarButton252"), 12, 10},  // 项目进货统计
      {QStringLiteral("dxBarButton251"), 12, 0},   // 项目销售统计
      {QStringLiteral("dxBarButton250"), 12, 0},   // 项目其它付款
      {QStringLiteral("dxBarButton254"), 13, 9},   // 往来其它收款
      {QStringLiteral("dxBarButton253"), 13, 10},  // 往来其它付款
  };
  return items;
}

const OperatorRights& current_rights() { return currentRights(); }
// Only stores the rights; the items keep their state until one of the apply functions runs.
void set_current_rights(const OperatorRights& rights) { currentRights() = rights; }

void apply_rights(const OperatorRights& rights) {
  // Stored before the window test, so the rights count even while there is no main window.
  currentRights() = rights;
  if (!mainform) return;
  for (const RightSwitches& row : rights_table()) {
    const bool granted = rights.has(row.right);
    for (const QString& item : row.items) mainform->set_allowed(item, granted);
    for (const QString& label : row.labels)
      if (QWidget* w = mainform->findChild<QWidget*>(label)) w->setEnabled(granted);
  }
  // A right never enables an item that the set's switch keeps hidden.
  for (const SwitchedItem& s : switched_items()) {
    QAction* a = mainform->item(s.item);
    // The table loop may just have enabled a hidden item: with right 10 granted and KG12 off,
    // dxBarButton252 is enabled there and disabled again here.
    if (a && !a->isVisible()) mainform->set_allowed(s.item, false);
  }
}

void apply_set_switches() {
  if (!mainform) return;
  for (const SwitchedItem& s : switched_items()) {
    const bool on = sys_config.KG[s.kg];
    if (QAction* a = mainform->item(s.item)) a->setVisible(on);
    // With KG12 on and right 10 refused, dxBarButton252 shows but is disabled, while
    // dxBarButton251 (right 0) is enabled.
    mainform->set_allowed(s.item, on && (s.right == 0 || currentRights().has(s.right)));
  }
  mainform->set_allowed(QStringLiteral("dxBarButton259"), sys_config.okflag);
  mainform->set_allowed(QStringLiteral("dxBarButton258"), !sys_config.okflag);
}

void run_startup_reminders() {
  struct Reminder {
    int kg;
    int right;  // of the report's menu (库存查询 bz11, 应收应付 bz14)
    const char* window;
    const char* para1;  // nullptr: left as it is
  };
  // The first number indexes KG, the second is the right: {19, 11, ...} needs KG[19] on and right
  // 11 granted. Reminders open in this order.
  static const Reminder reminders[] = {
      {11, 11, "Tkcbj", "sxbj"}, {19, 11, "Tkcbj", "xxbj"}, {16, 11, "Tbqzcx", nullptr},
      {17, 14, "Tcqys", nullptr}, {18, 14, "Twlfx", ""},
  };
  for (const Reminder& r : reminders) {
    if (!sys_config.KG[r.kg] || !currentRights().has(r.right)) continue;
    const QString window = QString::fromLatin1(r.window);
    // Tested before para1 is written, so a reminder skipped here leaves the shared parameters
    // alone.
    if (!window_show_registered(window)) continue;
    if (r.para1) {
      para1 = QString::fromLatin1(r.para1);
      // The customer analysis then takes its own default period.
      if (para1.isEmpty()) para2.clear();
    }
    show_registered_window(window);
  }
}

// Queries on each call, so a change made since login counts, unlike with current_rights(). The
// range test also limits the column name: k becomes part of the statement text, while the operator
// id is passed as a value.
bool operator_has_right(db::Connection& c, int k) {
  if (k < 1 || k > kRightCount || czy_id <= 0 || !c.isOpen()) return false;
  return db::to_int64(c.scalar(QStringLiteral("select bz%1 from czyxx where id=?").arg(k), {czy_id})) == 1;
}

}  // namespace shell
