#pragma once
// The books the purchase save tests start from: operator 7 on 2026-12-12,
// books opened on 2026-01-01, goods A (moving average), B (by batch) and S
// (moving average, serial numbers), supplier S1 and cash account 01. Each
// test adds its own warehouses.
#include <QDateTime>

#include "shell/engine/posting.h"
#include "shell/shared_state.h"
#include "tests/shell/stock_data.h"
#include "tests/support/fixture.h"

inline void open_purchase_books() {
  using namespace stocktest;
  sys_config = SysConfig{};
  test::book_setting("okflag", true);
  login_date = QDateTime(QDate(2026, 12, 12), QTime(0, 0));
  min_rq = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
  min_rq2 = QDateTime();
  czy_id = 7;
  czy_name = "张三";
  add_goods("A", kAverage);
  add_goods("B", kCostByBatch);
  add_goods("S", kAverage);
  account_db().exec("update spbm set isusesn=1 where spbm='S'");
  account_db().exec("insert into wldwbm (dwbm,dwmc) values ('S1','供应商一')");
  account_db().exec("insert into xjyhbm (bm,mc) values ('01','现金')");
}
