#pragma once
// 草稿查询: the business-document query's three windows over drafts.
// Tywdraftcx1 "草稿查询条件" asks for drafts (draft 1); Tywdraftcx "草稿查询"
// has no reversal selector, opens a draft in its document window to be
// finished (from_draft) and reads the list again when that window closes, so
// a draft posted there is gone; 删除 deletes a draft whole; Tywdraftcx2
// "草稿部分数据修改" edits a draft's header.
#include "ledgers/queries/tywdjcx.h"

class Tywdraftcx1 : public Tywdjcx1 {
  Q_OBJECT
 public:
  explicit Tywdraftcx1(QWidget* parent = nullptr);
};

class Tywdraftcx2 : public Tywdjcx2 {
  Q_OBJECT
 public:
  explicit Tywdraftcx2(QWidget* parent = nullptr);
};

class Tywdraftcx : public Tywdjcx {
  Q_OBJECT
 public:
  explicit Tywdraftcx(QWidget* parent = nullptr);

  QPushButton* Button7;  // 删除

  void viewDraftClick();  // 查看草稿
  void editClick();       // 修改
  void deleteClick();     // 删除

 protected:
  void grid_enter() override { viewDraftClick(); }
};
