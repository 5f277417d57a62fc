#pragma once
// The base of the ledgers: a document list (DocListBase) whose rows are the
// movements of one thing (a goods item, a partner, an account) in a period,
// with
//  - a line above the grid naming what the ledger is of, and the opening line;
//  - balance columns worked out over the rows shown, in the ledger's key
//    order, through a hook: ticking 不显示红冲 hides the reversed documents
//    and their reversal copies and works the balances out again without them;
//  - 查看单据 (and Enter, double click) opening the row's document in mode 3,
//    打印预览 and 退出.
// A member gives its columns, its rows' statement, its balances and printing.
#include <optional>

#include "views/doclist.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace views {

// A column worked out over the rows shown (alias lb_r, their columns by name).
struct Balance {
  QString field;
  QString expr;          // e.g. "lb_r.rksl-lb_r.cksl"
  bool running = false;  // the opening value plus the sum of expr up to the row, in key order
  // A running balance of its own opening (a ledger of quantity and amounts
  // side by side): starts here instead of at the ledger's opening().
  std::optional<double> from;
};

class LedgerBase : public DocListBase {
  Q_OBJECT
 public:
  LedgerBase(const QString& objectName, const QString& caption, const QVector<DocListColumn>& columns,
             QWidget* parent = nullptr);

  QLabel* Label1;        // what the ledger is of
  QLabel* Label2;        // the opening line
  QCheckBox* CheckBox1;  // 不显示红冲
  QPushButton* Button1;  // 打印预览
  QPushButton* Button2;  // 查看单据
  QPushButton* Button3;  // 退出

  // The opening line's text, and the value running balances start from.
  void set_opening(const QString& text, double value = 0);
  double opening() const { return opening_; }
  // Starts the ledger over its rows (a select without order by whose key
  // column is unique and gives the ledger's order): unsorted, with every
  // row shown (不显示红冲 unticked). Reads it.
  void set_rows(const QString& sql, const QVariantList& values, const QString& key);
  // 不显示红冲 ticked or unticked: reads again, balances worked out anew,
  // first row current.
  void CheckBox1Click();
  // 查看单据
  void Button2Click() { open_current(3); }
  // 打印预览
  virtual void Button1Click() {}

 protected:
  // The balance columns; none unless a member gives them.
  virtual QVector<Balance> balances() const { return {}; }
  QString shown_rows(const QString& narrowed, QVariantList& values) const override;
  bool footers_with_rows() const override { return true; }
  // A button of the member's own, in the row under the grid before 打印预览.
  QPushButton* add_button(const QString& name, const QString& caption);

 private:
  QString key_ = QStringLiteral("id");
  double opening_ = 0;
  QHBoxLayout* buttons_ = nullptr;
};

}  // namespace views
