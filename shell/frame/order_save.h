#pragma once
// Saving an order (purchase orders in prindxdd/jhdd; sales orders use the
// same functions with their own kind). The window hands over its header
// (prindxdd columns) and its grid lines; each save is one transaction on the
// account-set connection that any database error rolls back whole.
//
// An order a bill has taken lines from (yzxbz) or that is complete (wcbz) is
// locked: its delivered quantities belong to the bills. A saved order is
// therefore rewritten only after its flags are read again under the order
// lock; a window that still shows it open gets a refusal and reloads it.
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

#include "shell/engine/doc_rows.h"

namespace shell {

struct OrderKind;

struct Order {
  QVariantMap header;        // prindxdd columns by lower-case name
  QList<QVariantMap> lines;  // grid order; a line with an empty spbm is blank
};

// The checks of a save (and of printing a new order), in their order; the
// partner's message names the kind's partner ("供货单位不能为空。  "). When
// all pass the goods lines are numbered 1..n (hh), the header's je becomes
// the sum of their hsje and an empty handler becomes null.
std::optional<CheckFailure> check_order(Order& o, const QString& no_partner);

enum class OrderSave {
  New,      // a new order: id and number made under the lock
  Rewrite,  // a saved open order: header and lines written again
  Stop,     // 执行中止: the order is completed
};

struct OrderSaveResult {
  bool ok = false;
  // The order had been taken into a bill, or completed, since the window
  // loaded it: nothing was written and the window reloads it.
  bool stale = false;
  // Why it was refused, or the database failed (the window shows it).
  QString message;
  qint64 id = 0;
  QString djbh;
};

// On success the header carries the saved id and number. A stop of an order
// a bill has already taken lines from completes it without writing the
// window's copy of it.
OrderSaveResult save_order(const OrderKind& kind, Order& o, OrderSave how);

}  // namespace shell
