#pragma once
// Receipts and receivables per partner and per employee, and the documents
// behind them:
//  - Tdwhktj totals per partner in use, over a period, the net sales (bills,
//    retail bills and consignment settlements less their returns) with their
//    cost and margin, other income (receivable increases, payable
//    decreases), expenses (receivable decreases, payable increases), profit
//    and the money received at once on sales and receipts; open_mode 1 shows
//    every column ("单位经营情况"), 2 the receipts only ("单位回款统计").
//  - Tjsrhktj gives the same figures per employee in use by the documents'
//    handler, expenses (21) and other income (22) included, and a row "其它"
//    for documents without a handler; a handler who left counts nowhere.
//  - Tjsrysk totals per employee the net receivable its documents created in
//    the period (the rule of receivable_effects()).
//  - Tdwhkmxz, Tjsrhkmxz and Tjsrysmxz list the documents behind a row.
// Posted documents only; a reversed document and its negated copy cancel.
// Without the cost right, cost, margin and profit show 0.
#include "views/doclist.h"
#include "views/statwindow.h"

class QCheckBox;

namespace statistics {

// What a posted document's save moved its partner's receivable by (the
// payable counted negative): je × je + sfje × sfje + yhje × yhje. Kinds 2,
// 25, 26, 29 add je − sfje and 5, 24, 27 subtract it; a sales bill 4 adds
// je − sfje − yhje and a purchase receipt 1 subtracts it, their discount
// being off what is owed; a payment 3 adds sfje, a receipt 6 subtracts it
// (its stored sfje is already net of its discount). Retail moves none.
struct ReceivableEffect {
  int djlx;
  double je;
  double sfje;
  double yhje;
};
const QVector<ReceivableEffect>& receivable_effects();

// The dimension of the receipts totals.
enum class ReceiptsBy { Partner, Handler };

// The grouped statements, in reading order: sales lines (xsd, xsthd, lsd,
// lsthd, wtjs), then the headers' received amounts and item amounts.
QVector<views::Source> receipts_sources(const db::Connection& c, const views::StatParams& p, ReceiptsBy by);
// The computation: rows of partners (or employees and "其它") in use with
// zkje, cbje, ml, sr, fy, lr and hkje; caption, shown columns, print key and
// variables by the mode (1 all figures, 2 receipts).
void compute_receipts(db::Connection& c, const views::StatParams& p, ReceiptsBy by, views::RowSet& rows, views::Computed& out);
// The filter of 只显示不为0: any of these not 0.
const QStringList& receipts_figures();

// Tjsrysk: the employees in use and "其它", with je the net receivable.
QVector<views::Source> receivable_sources(const views::StatParams& p);
void compute_employee_receivables(db::Connection& c, const views::StatParams& p, views::RowSet& rows, views::Computed& out);

// What a document list reads and shows.
struct ReceiptList {
  QString sql;  // one row per document: id, djlx, hcbz, rq, djbh, zy, je (or zjje, jsje), dwmc (, mc)
  QVariantList values;
  QString caption;
  QString label;
  QString amountTitle;  // je's title
  shell::PrintVars printVars;
};
// Tdwhkmxz: para1 start, para2 end, para3 the partner.
ReceiptList partner_receipt_list(const std::array<QString, 8>& para);
// Tjsrhkmxz: para3 a handler's code ("其它": none) in mode 1, an operator's
// name in modes 2 (sales and receipts), 3 (retail) and 4 (purchases and
// payments).
ReceiptList person_receipt_list(const db::Connection& c, const std::array<QString, 8>& para, int mode);
// Tjsrysmxz: para3 the handler's code ("其它": none).
ReceiptList receivable_list(const std::array<QString, 8>& para);

}  // namespace statistics

// Tdwhktj and Tjsrhktj.
class ReceiptsWindow : public views::StatWindowBase {
  Q_OBJECT
 public:
  QPushButton* BitBtn1;  // 期间
  QPushButton* BitBtn2;  // 回款明细
  QPushButton* BitBtn3;  // 打印预览
  QPushButton* BitBtn4;  // 退出
  QCheckBox* CheckBox1;  // 只显示不为0

  void nonzero_toggled(bool on);
  // 回款明细 (receipts mode only); false when nothing was shown.
  bool detail();

 protected:
  ReceiptsWindow(const QString& objectName, const QString& caption, statistics::ReceiptsBy by, QWidget* parent);
  void compute_rows(const views::StatParams& p, views::RowSet& rows, views::Computed& out) override;
  void after_compute() override;
  void grid_enter() override;

 private:
  statistics::ReceiptsBy by_;
};

class Tdwhktj : public ReceiptsWindow {
  Q_OBJECT
 public:
  explicit Tdwhktj(QWidget* parent = nullptr);

  QPushButton* BitBtn5;  // 过滤
  QPushButton* BitBtn6;  // 单位详情

  bool filter();
  bool show_partner();
};

class Tjsrhktj : public ReceiptsWindow {
  Q_OBJECT
 public:
  explicit Tjsrhktj(QWidget* parent = nullptr);
};

class Tjsrysk : public views::StatWindowBase {
  Q_OBJECT
 public:
  explicit Tjsrysk(QWidget* parent = nullptr);

  QPushButton* BitBtn1;  // 明细
  QPushButton* BitBtn2;  // 期间
  QPushButton* BitBtn3;  // 打印预览
  QPushButton* BitBtn4;  // 退出

  bool detail();

 protected:
  void compute_rows(const views::StatParams& p, views::RowSet& rows, views::Computed& out) override;
  void grid_enter() override { detail(); }
};

// The three document lists: the list of the shared parameters, printed
// under the window's key.
class ReceiptListWindow : public views::DocListBase {
  Q_OBJECT
 public:
  QLabel* Label1;        // the person or partner
  QCheckBox* CheckBox1;  // 不显示红冲
  QPushButton* BitBtn1;  // 查看单据
  QPushButton* BitBtn2;  // 打印预览
  QPushButton* BitBtn3;  // 退出

  void FormShow();
  const statistics::ReceiptList& shown() const { return shown_; }

 protected:
  ReceiptListWindow(const QString& objectName, const QString& caption, const QString& printKey,
                    const QVector<views::DocListColumn>& columns, QWidget* parent);
  virtual statistics::ReceiptList read_list() const = 0;
  void showEvent(QShowEvent* e) override;

 private:
  QString printKey_;
  QVector<views::DocListColumn> columns_;
  statistics::ReceiptList shown_;
};

class Tdwhkmxz : public ReceiptListWindow {
  Q_OBJECT
 public:
  explicit Tdwhkmxz(QWidget* parent = nullptr);

 protected:
  statistics::ReceiptList read_list() const override;
};

class Tjsrhkmxz : public ReceiptListWindow {
  Q_OBJECT
 public:
  explicit Tjsrhkmxz(QWidget* parent = nullptr);

 protected:
  statistics::ReceiptList read_list() const override;
};

class Tjsrysmxz : public ReceiptListWindow {
  Q_OBJECT
 public:
  explicit Tjsrysmxz(QWidget* parent = nullptr);

 protected:
  statistics::ReceiptList read_list() const override;
};
