/*
 * Describes the stock document kinds as constant DocSpec rows and answers questions about a kind
 * by its number. Small builder functions fill a row from what differs between kinds, and the later
 * families start from an earlier row or header and change parts of it. The constants are built at
 * program start from top to bottom, so a table must stand above the rows that use it. The
 * functions at the end hand out references and pointers to these constants; the document windows'
 * save and reversal rely on them for stock direction, serial numbers, partner ledgers and cost
 * rules.
 */
#include "stock/documents/stock_kinds.h"

using shell::DocButton;

namespace stock {

namespace {

const QVector<shell::DocButtonSpec> kButtons{{DocButton::Save, "BitBtn2", "保存单据(&A)"},
                                             {DocButton::Print, "BitBtn1", "打印(&P)"},
                                             {DocButton::Layout, "BitBtn6", "单据配置"},
                                             {DocButton::Reverse, "BitBtn7", "红冲"},
                                             {DocButton::Prev, "BitBtn11", "前一张"},
                                             {DocButton::Next, "BitBtn12", "后一张"},
                                             {DocButton::Exit, "BitBtn3", "退出(&Q)"}};

// The header of the stock documents: the partner (kinds with one), the
// warehouse under the kind's label, the date and number, the department and
// handler, the memo and the project.
QVector<shell::HeaderRow> header(const char* warehouse, bool partner = false) {
  // assembly() depends on this order: without a partner the warehouse is row 0, and the project is
  // the last row.
  QVector<shell::HeaderRow> rows;
  if (partner) rows << shell::required(shell::partner_row("dxButtonEdit1", "往来单位(必填)"));
  rows << shell::warehouse_row("dxButtonEdit2", warehouse) << shell::entry_date_row() << shell::number_row()
       << shell::dept_row("dxButtonEdit3", "部  门") << shell::handler_row("dxButtonEdit4") << shell::memo_row()
       << shell::project_row("dxButtonEdit6");
  return rows;
}

shell::DocSpec spec(int djlx, const char* title, const char* word, bool out, int role, int tag_out,
                    int tag_opening, const char* print_title, const char* warehouse) {
  shell::DocSpec s{djlx, title, word, "lld", 9, false, nullptr, kButtons};
  // This flag also gives the direction of the stock: issues_goods() returns it, and the save posts
  // a line out of or into the warehouse by it.
  s.serial_out = out;
  s.serial_role = role;
  s.tag_stock_out = tag_out;
  s.tag_opening_out = tag_opening;
  s.print_title = print_title;
  s.header = header(warehouse);
  return s;
}

const shell::DocSpec kRequisition = spec(9, "领料单", "lld", true, 3, 6, -7, "领料单", "出货仓库");
const shell::DocSpec kRequisitionReturn = spec(10, "退料单", "tld", false, 2, 0, 0, "退料单", "入货仓库");
const shell::DocSpec kProductReceipt = spec(11, "产成品入库", "cprkd", false, 2, 0, 0, "产成品入库单", "入货仓库");
const shell::DocSpec kProductIssue = spec(40, "产成品出库", "cprcd", true, 3, 9, -12, "产成品出库单", "出货仓库");
const shell::DocSpec kLoss = spec(12, "报损单", "bsd", true, 19, 4, -9, "报损单", "出货仓库");
const shell::DocSpec kOverage = spec(13, "报溢单", "byd", false, 2, 5, -10, "报溢单", "入货仓库");

// The review of pending product receipts and issues: kinds 11 and 40 at
// their designed size in the middle of the desktop, browsing every document
// of the kind; only 配置, the browse buttons and 退出 show (the window hides
// the others).
const QVector<shell::DocButtonSpec> kReviewButtons{{DocButton::Save, "BitBtn2", "新增(&A)"},
                                                   {DocButton::Print, "BitBtn1", "打印(&P)"},
                                                   {DocButton::Layout, "BitBtn6", "配置"},
                                                   {DocButton::Reverse, "BitBtn7", "红冲"},
                                                   {DocButton::Prev, "BitBtn11", "前一张"},
                                                   {DocButton::Next, "BitBtn12", "后一张"},
                                                   {DocButton::Exit, "BitBtn3", "退出(&Q)"}};

// Takes its row by value, so the family's own row keeps its buttons and placing, while the kind
// number, serial role and tags stay the same in both.
shell::DocSpec review(shell::DocSpec s) {
  s.buttons = kReviewButtons;
  s.centred = true;
  s.browse_every_row = true;
  return s;
}

const shell::DocSpec kReceiptReview = review(kProductReceipt);
const shell::DocSpec kIssueReview = review(kProductIssue);

// The transfer pair's buttons carry the captions of its own window.
const QVector<shell::DocButtonSpec> kTransferButtons{{DocButton::Save, "BitBtn2", "保存单据(&A)"},
                                                     {DocButton::Print, "BitBtn1", "打印"},
                                                     {DocButton::Layout, "BitBtn6", "配置"},
                                                     {DocButton::Reverse, "BitBtn7", "红冲"},
                                                     {DocButton::Prev, "BitBtn11", "前一张"},
                                                     {DocButton::Next, "BitBtn12", "后一张"},
                                                     {DocButton::Exit, "BitBtn3", "退出(&Q)"}};

shell::DocSpec transfer(int djlx, const char* title, const char* word, const char* key) {
  shell::DocSpec s{djlx, title, word, key, 14, false, nullptr, kTransferButtons};
  // Without a serial word the role becomes 0, which makes the save and the reversal skip serial
  // numbers. The price adjustment still issues and receives its goods, because posting recognises
  // a transfer by its kind and not by this flag.
  s.serial_out = word != nullptr;
  s.serial_role = word ? 18 : 0;
  s.print_title = title;
  // The receiving warehouse last.
  s.header = header("发货仓库");
  // Stored as ckbm2. For kind 15 the check before a save overwrites it with ckbm.
  s.header << shell::warehouse_row("dxButtonEdit5", "收货仓库", "ckbm2");
  return s;
}

const shell::DocSpec kTransfer = transfer(14, "存货移库", "chykd", "chyk");
const shell::DocSpec kPriceAdjustment = transfer(15, "存货调价", nullptr, "chtj");

shell::DocSpec assembly() {
  shell::DocSpec s{16, "组装拆卸单", nullptr, "zzcx", 16, false, nullptr, kTransferButtons};
  // The role and tags serve the consumed lines; the save brings in the produced lines' numbers
  // under role 2.
  s.serial_role = 3;
  s.tag_stock_out = -11;
  s.tag_opening_out = -2;
  s.print_title = "组装拆卸单";
  // The produced goods' warehouse stands where the requisition's project
  // (never shown here) would be, the project after it.
  s.header = header("出货仓库(必填)");
  // Row 0 is the warehouse only because header() was called without a partner.
  s.header[0] = shell::required(s.header[0]);
  s.header.insert(s.header.size() - 1,
                  shell::required(shell::warehouse_row("dxButtonEdit5", "入货仓库(必填)", "ckbm2")));
  return s;
}

const shell::DocSpec kAssembly = assembly();

// The direction settles role and tags: kind 18 goes out and gets role 3 with -11 and -2, kind 17
// comes in and gets role 2 with 0 and 0. The header from spec() is replaced by one with the
// partner row, since the check refuses these kinds without a partner.
shell::DocSpec borrow_lend(int djlx, const char* title, const char* word, bool out, const char* warehouse) {
  shell::DocSpec s = spec(djlx, title, word, out, out ? 3 : 2, out ? -11 : 0, out ? -2 : 0, title, warehouse);
  s.print_key = "jjjc";
  s.layout_kind = 17;
  s.header = header(warehouse, true);
  return s;
}

const shell::DocSpec kBorrowIn = borrow_lend(17, "借进单", "jjd", false, "入货仓库");
const shell::DocSpec kBorrowReturn = borrow_lend(18, "借进还出单", "jjhcd", true, "出货仓库");
const shell::DocSpec kLendOut = borrow_lend(19, "借出单", "jcd", true, "出货仓库");
const shell::DocSpec kLendReturn = borrow_lend(20, "借出还入单", "jchrd", false, "入货仓库");

}  // namespace

const shell::DocSpec& assembly_doc_spec() { return kAssembly; }

const QList<const shell::DocSpec*>& transfer_doc_specs() {
  // Built at the first call and kept until the program ends. The list points at the constants
  // above, so callers must not delete its entries.
  static const QList<const shell::DocSpec*> all{&kTransfer, &kPriceAdjustment};
  return all;
}

const QList<const shell::DocSpec*>& stock_doc_specs() {
  static const QList<const shell::DocSpec*> all{&kRequisition, &kRequisitionReturn, &kProductReceipt,
                                                &kProductIssue, &kLoss, &kOverage};
  return all;
}

const QList<const shell::DocSpec*>& review_doc_specs() {
  static const QList<const shell::DocSpec*> all{&kReceiptReview, &kIssueReview};
  return all;
}

const QList<const shell::DocSpec*>& borrow_lend_specs() {
  static const QList<const shell::DocSpec*> all{&kBorrowIn, &kBorrowReturn, &kLendOut, &kLendReturn};
  return all;
}

// Leaves out the review rows, which repeat kinds 11 and 40, so those numbers give the family's
// ordinary row. Kind 16 is in none of the lists and is matched last.
const shell::DocSpec* stock_doc_spec(int djlx) {
  for (const auto* list : {&stock_doc_specs(), &transfer_doc_specs(), &borrow_lend_specs()})
    for (const shell::DocSpec* s : *list)
      if (s->djlx == djlx) return s;
  return djlx == 16 ? &kAssembly : nullptr;
}

// The direction holds for a positive quantity. A reversal keeps it and posts the negated quantity,
// so taking back a kind 17 line of 5 posts -5 through the growing side. The empty default makes
// the save skip the ledger and ask for no partner.
PartnerLedger partner_ledger(int djlx) {
  switch (djlx) {
    case 17: return {QStringLiteral("jj"), true};
    case 18: return {QStringLiteral("jj"), false};
    case 19: return {QStringLiteral("jc"), true};
    case 20: return {QStringLiteral("jc"), false};
    default: return {};
  }
}

// For a kind that gives false the save's check refuses a cost below 0, apart from pending
// documents of kinds 11 and 40, which it decides itself. Kind 15 is among them because its dj is
// the new cost being entered. In an assembly the answer depends on the line: true for a consumed
// one, false for a produced one.
bool price_given(int djlx, bool consumed_line) {
  switch (djlx) {
    case 9:
    case 10:
    case 14:
    case 17:
    case 18:
    case 19:
    case 20: return true;
    case 16: return consumed_line;
    default: return false;
  }
}

// Kinds 18 and 20 shrink a partner ledger, so they start from the cost held there, while 17 and
// 19, which grow one, take theirs from elsewhere. Kinds 11, 14, 15, 16 and 40 fall to None.
NewLinePrice new_line_price(int djlx) {
  switch (djlx) {
    case 9:
    case 12:
    case 19: return NewLinePrice::Cost;
    case 10: return NewLinePrice::AverageCost;
    case 13:
    case 17: return NewLinePrice::PurchasePrice;
    case 18:
    case 20: return NewLinePrice::PartnerLedger;
    default: return NewLinePrice::None;
  }
}

}  // namespace stock
