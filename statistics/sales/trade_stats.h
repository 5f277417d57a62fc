#pragma once
// Purchase and sales statistics by dimension and the list of documents
// behind a row:
//  - Tdwjhtj totals the posted purchases (receipts less returns) or sales
//    (bills, retail bills and consignment settlements less their returns) of
//    a period per goods item, partner, warehouse, handler or department:
//    quantity, amount, tax, amount with tax and both average prices. Handler
//    and department have a row "其它" for documents without one.
//  - Tjhxsmx lists one line per document of the list mode's tables, with the
//    quantity of its matching lines and their average price; the statistics,
//    the retail counter and other reports open it through para1 … and
//    open_mode.
// By warehouse, and in every dimension's warehouse condition, each line
// counts in the warehouse its save posted it in (a receipt's or bill's line
// may have had its own), whatever the multi-warehouse switches say now;
// settlements, which move no stock, by their header's. The list finds lines
// as the window that opens it counts them: from these statistics where they
// were posted, from any other by their header's warehouse.
#include <functional>

#include "views/doclist.h"
#include "views/statwindow.h"

class QCheckBox;

namespace statistics {

// One dimension of the statistics (open_mode 1 goods, 2 partner, 3 warehouse,
// 4 handler, 5 department): its rows, grouped key, titles, print "类型" and
// condition parameter.
struct TradeDimension {
  const char* rows;  // the rows' statement; its code condition is added before "order by"
  const char* code;  // the code column of that statement
  const char* order;
  const char* key;  // the grouped key
  const char* codeTitle;
  const char* nameTitle;
  const char* type;  // print "类型"
  int para;          // the parameter of the dimension's condition (0-based)
  bool other;        // a row "其它" for documents without a key
};
// nullptr for another mode.
const TradeDimension* trade_dimension(int mode);
// The dimension's rows in code order with the accumulators at 0, and its code
// and name titles; with `own` only that record's row; handler and department
// end in the row "其它".
void load_trade_rows(db::Connection& c, const TradeDimension& d, const QString& own, const QStringList& accumulators,
                     views::RowSet& rows, views::Computed& out);
// The sums sl, zkje, sj and hsje of a line table (jhd … wtjs); a settlement
// has no discount and no tax: its je stands for both amounts, its tax is 0.
QString trade_sums(const QString& table);
// A caller's further conditions on one line table's statement (lines a,
// headers b), given the table's name.
using TradeConditions = std::function<void(const QString& table, QString& sql, QVariantList& values)>;
// The grouped statement of a line table over its posted documents of the
// period (para1, para2) under the conditions para3 … para7 (partner, goods,
// warehouse, handler, department prefix) and `more`: `figures` and the key as
// bm. With postedWarehouse the warehouse condition tests where each line was
// posted (trade_warehouse), else the header's warehouse.
QString trade_statement(const db::Connection& c, const QString& table, const QString& figures, const QString& key,
                        const std::array<QString, 8>& para, bool postedWarehouse, QVariantList& values,
                        const TradeConditions& more = {});
// The warehouse a line of the table (alias a, header b) counts in: where its
// save posted it; a settlement's header warehouse.
QString trade_warehouse(const QString& table);
// The statements of a side's tables (submode 1 purchases: jhd, jhthd; 2
// sales: xsd, xsthd, lsd, lsthd, wtjs), each given by `statement` with the
// trade_sums figures, merged into jhsl, jhje, se and hsje with returns
// subtracted; a null key counts under nullKey (empty: dropped).
QVector<views::Source> side_sources(int submode,
                             const std::function<QString(const QString& table, QVariantList& values)>& statement,
                             const QString& nullKey);
// Tdwjhtj's grid columns (bm, mc, jhsl, jhjj, jhje, se, hsdj, hsje).
const QVector<views::StatColumn>& trade_columns();
// Both averages (jhjj, hsdj) of every row from its sums.
void side_averages(views::RowSet& rows);

// The grouped statements of the side (open_submode) and dimension (open_mode).
QVector<views::Source> trade_sources(const db::Connection& c, const views::StatParams& p);
// The computation: rows of the dimension with their figures, caption,
// condition line, titles, print key and variables.
void compute_trade_stats(db::Connection& c, const views::StatParams& p, views::RowSet& rows, views::Computed& out);
// 明细: the kept parameters with the row's code as its dimension's
// condition, the list mode of the side.
views::Handover trade_detail(const views::StatParams& p, const QString& code);

// The warehouse the document list's condition tests: the header's (as the
// per-kind statistics, the sales ranking, the sales distribution and the
// retail counter count lines), or where each line was posted (as the
// statistics by dimension count them).
enum class ListWarehouse { Header, Posted };

// What the document list of a mode reads and shows.
struct TradeList {
  QString sql;  // one row per document: id, rq, djbh, zy, djlx, hcbz, dwmc, jg, rksl, cksl
  QVariantList values;
  QString caption;
  QString label;
  QString inTitle;   // rksl
  QString outTitle;  // cksl
  shell::PrintVars printVars;
};
// para: para1 … para8; mode: the list mode 1 … 8.
TradeList trade_list(const db::Connection& c, const std::array<QString, 8>& para, int mode,
                     ListWarehouse warehouse = ListWarehouse::Header);
// The list of a list mode's documents over the period, narrowed by `more`:
// statement, caption, titles and print variables, the condition line given.
TradeList side_list(int mode, const QString& start, const QString& end, const QString& label,
                    const TradeConditions& more);

// The controls of a statistics' document list: the condition line and
// 不显示红冲 above the grid, 查看单据, 打印预览 and 退出 below it (Label1,
// CheckBox1, BitBtn1 … BitBtn3), laid out and bound but for printing.
struct DetailListControls {
  QLabel* label;
  QCheckBox* hideReversed;
  QPushButton* open;
  QPushButton* print;
  QPushButton* close;
};
DetailListControls lay_out_detail_list(views::DocListBase* w);

}  // namespace statistics

class Tdwjhtj : public views::StatWindowBase {
  Q_OBJECT
 public:
  explicit Tdwjhtj(QWidget* parent = nullptr);

  QPushButton* BitBtn1;  // 期间
  QPushButton* BitBtn2;  // 明细
  QPushButton* BitBtn3;  // 过滤
  QPushButton* BitBtn4;  // 商品详情
  QPushButton* BitBtn5;  // 打印预览
  QPushButton* BitBtn6;  // 退出
  QCheckBox* CheckBox1;  // 只显示数量不为0

  void nonzero_toggled(bool on);
  virtual bool filter();
  virtual bool detail();

 protected:
  // A window with the same controls over other rows (the sales ranking,
  // projects): its columns, the quantity field 只显示数量不为0 tests and the
  // picker of 期间 with the number of its results.
  Tdwjhtj(const QString& objectName, const QString& caption, const QVector<views::StatColumn>& columns,
          const QString& quantity, QWidget* parent, const QString& picker = QStringLiteral("Txzrq3"),
          int results = 7);
  // 明细's parameters for the current row's code.
  virtual views::Handover detail_handover(const QString& code) const;
  // The warehouse 明细's list tests: as the rows count lines.
  virtual statistics::ListWarehouse list_warehouse() const { return statistics::ListWarehouse::Posted; }
  void compute_rows(const views::StatParams& p, views::RowSet& rows, views::Computed& out) override;
  void after_compute() override;
  void grid_enter() override { detail(); }

 private:
  QString quantity_;
};

class Tjhxsmx : public views::DocListBase {
  Q_OBJECT
 public:
  explicit Tjhxsmx(QWidget* parent = nullptr);

  QLabel* Label1;        // the conditions
  QCheckBox* CheckBox1;  // 不显示红冲
  QPushButton* BitBtn1;  // 查看单据
  QPushButton* BitBtn2;  // 打印预览
  QPushButton* BitBtn3;  // 退出

  void FormShow();
  int mode() const { return mode_; }
  // The warehouse the showings test until it is set back (the header's
  // unless its opener tells otherwise).
  void set_warehouse(statistics::ListWarehouse w) { warehouse_ = w; }
  const statistics::TradeList& shown() const { return shown_; }

 protected:
  // A list of the same shape under another name and print key.
  Tjhxsmx(const QString& objectName, const QString& caption, const QString& printKey, QWidget* parent);
  // The list of the shared parameters (para1 … para8) and the list mode.
  virtual statistics::TradeList read_list(const std::array<QString, 8>& para, int mode) const;
  void showEvent(QShowEvent* e) override;

 private:
  QString printKey_;
  int mode_ = 0;
  statistics::ListWarehouse warehouse_ = statistics::ListWarehouse::Header;
  statistics::TradeList shown_;
};
