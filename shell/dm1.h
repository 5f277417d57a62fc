#pragma once
// The data module: the account-set connection and the connection to the
// server's maintenance database ("master"). Both are closed until login.
#include <QObject>

#include "platform/db/connection.h"

class TDM1 : public QObject {
  Q_OBJECT
 public:
  explicit TDM1(QObject* parent = nullptr);
  db::Connection ADOConnection1{QStringLiteral("ADOConnection1")};  // the account set
  db::Connection ADOConnection2{QStringLiteral("ADOConnection2")};  // master
};

extern TDM1* DM1;

// Creates the data module once; later calls return it.
TDM1* create_data_module();
// The account-set connection every business function runs on.
db::Connection& account_db();
db::Connection& master_db();
