#pragma once
// Operator rights bz1 … bz33: which main-menu items and navigation labels each
// right switches, the account set's menu switches and the start-up reminders.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <vector>

namespace db {
class Connection;
}

namespace shell {

constexpr int kRightCount = 33;

struct OperatorRights {
  std::array<bool, kRightCount + 1> bz{};  // [1] … [33]; only the value 1 grants
  bool has(int k) const { return k >= 1 && k <= kRightCount && bz[k]; }
};

// The rights of one operator row, read column by column ("bz1" …).
OperatorRights rights_from_row(const std::function<QVariant(const QString&)>& column);
// Every right granted: the administrator of a new set.
OperatorRights all_rights();

// One right and the main-menu items (or submenus) and navigation labels it
// switches, by component name. Rights are applied in this order; an item named
// under two rights follows the later one.
struct RightSwitches {
  int right;
  QStringList items;
  QStringList labels;
};
const std::vector<RightSwitches>& rights_table();

// The items whose switch of the account set shows them (KG12 project items,
// KG13 partner items) and the right that must hold as well (0: none).
struct SwitchedItem {
  QString item;
  int kg;
  int right;
};
const std::vector<SwitchedItem>& switched_items();

// Applies bz1 … bz30 in order to the main window's items and the labels of the
// navigation page; the rights become the current operator's. Items that a
// switch of the set keeps hidden stay disabled.
void apply_rights(const OperatorRights& rights);
const OperatorRights& current_rights();
void set_current_rights(const OperatorRights& rights);

// After the settings of a set are loaded: KG12 and KG13 show (or hide and
// disable) their items, okflag enables 开帐 or 反开帐.
void apply_set_switches();

// The reminders the settings switch on, for an operator who may run the
// matching report: stock above the upper limit, below the lower limit, shelf
// life, overdue receivables, customer analysis.
void run_startup_reminders();

// A right of the logged-in operator as stored now (windows that test a right
// themselves); false without a login or for an unknown right.
bool operator_has_right(db::Connection& c, int k);

}  // namespace shell
