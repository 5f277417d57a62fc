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

shell::DocSpec spec(int djlx, const char* title, const char* word, bool out, int role, int tag_out,
                    int tag_opening, const char* print_title, const char* warehouse) {
  shell::DocSpec s{djlx, title, word, "lld", 9, false, nullptr, kButtons};
  s.serial_out = out;
  s.serial_role = role;
  s.tag_stock_out = tag_out;
  s.tag_opening_out = tag_opening;
  s.print_title = print_title;
  s.warehouse_label = warehouse;
  return s;
}

const shell::DocSpec kRequisition = spec(9, "领料单", "lld", true, 3, 6, -7, "领料单", "出货仓库");
const shell::DocSpec kRequisitionReturn = spec(10, "退料单", "tld", false, 2, 0, 0, "退料单", "入货仓库");
const shell::DocSpec kProductReceipt = spec(11, "产成品入库", "cprkd", false, 2, 0, 0, "产成品入库单", "入货仓库");
const shell::DocSpec kProductIssue = spec(40, "产成品出库", "cprcd", true, 3, 9, -12, "产成品出库单", "出货仓库");
const shell::DocSpec kLoss = spec(12, "报损单", "bsd", true, 19, 4, -9, "报损单", "出货仓库");
const shell::DocSpec kOverage = spec(13, "报溢单", "byd", false, 2, 5, -10, "报溢单", "入货仓库");

}  // namespace

const QList<const shell::DocSpec*>& stock_doc_specs() {
  static const QList<const shell::DocSpec*> all{&kRequisition, &kRequisitionReturn, &kProductReceipt,
                                                &kProductIssue, &kLoss, &kOverage};
  return all;
}

const shell::DocSpec* stock_doc_spec(int djlx) {
  for (const shell::DocSpec* s : stock_doc_specs())
    if (s->djlx == djlx) return s;
  return nullptr;
}

NewLinePrice new_line_price(int djlx) {
  switch (djlx) {
    case 9:
    case 12: return NewLinePrice::Cost;
    case 10: return NewLinePrice::AverageCost;
    case 13: return NewLinePrice::PurchasePrice;
    default: return NewLinePrice::None;
  }
}

}  // namespace stock
