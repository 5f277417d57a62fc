/*
 * Holds the one data module, created on first use, and hands out its two connections by reference.
 */
#include "shell/dm1.h"

TDM1* DM1 = nullptr;

TDM1::TDM1(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("DM1")); }

TDM1* create_data_module() {
  if (!DM1) DM1 = new TDM1();
  return DM1;
}

db::Connection& account_db() { return create_data_module()->ADOConnection1; }
db::Connection& master_db() { return create_data_module()->ADOConnection2; }
