#pragma once
// 现金银行 (Tyh): every cash or bank account with its current balance; from
// an account, after the period picker Txzrq, its ledger 现金银行明细 (Tyhmxz):
// each posted document that moved money into or out of the account in the
// period, with what it added, what it took away and the running balance,
// starting from the account's opening balance of the books whatever the
// start date. Both only read.
#include "views/ledger.h"

class QPushButton;

class Tyh : public views::DocListBase {
  Q_OBJECT
 public:
  explicit Tyh(QWidget* parent = nullptr);

  QPushButton* Button1;  // 明细帐
  QPushButton* Button2;  // 打印预览
  QPushButton* Button3;  // 退出

  void FormShow();
  // 明细帐 (also Enter and double click): the current account's ledger of a period.
  void ledgerClick();
  void printClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void grid_enter() override { ledgerClick(); }
};

// Shown with para1 start and para2 end (yyyy-MM-dd) and para3 the account.
class Tyhmxz : public views::LedgerBase {
  Q_OBJECT
 public:
  explicit Tyhmxz(QWidget* parent = nullptr);

  struct Params {
    QString start, end;  // 'yyyy-mm-dd'
    QString account;
  };
  const Params& params() const { return p_; }
  QString account_name() const { return name_; }

  void FormShow();
  void Button1Click() override;  // 打印预览

  // The rows' statement and its values for the copied parameters (the
  // documents of the period with their increase and decrease; key id).
  QString rows_sql(QVariantList& values) const;

 protected:
  void showEvent(QShowEvent* e) override;
  QVector<views::Balance> balances() const override;

 private:
  Params p_;
  QString name_;
};
