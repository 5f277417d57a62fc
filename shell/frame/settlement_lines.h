#pragma once
// The settlement lines of a payment or receipt voucher (fkd / skd): one line
// per open document of the partner, with the amount the voucher settles on
// it. The line dataset holds id, hh, djid and jsje; the date, number, memo,
// amount and open balance shown beside each line come from the list of open
// documents the lines were made from, kept by id; a return (kind 2 on
// payments, 5 on receipts) shows its amount and balance negative. Only the
// settlement amount is typed.
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QVector>

#include <functional>

#include "platform/db/dataset.h"

namespace ui {
class Grid;
}
class QWidget;

namespace shell {

// One open document, as prindx holds it.
struct OpenDocument {
  qint64 id = 0;
  QDateTime rq;
  QString djbh;
  QString zy;
  double je = 0;
  double ye = 0;
  int djlx = 0;
};

class SettlementModel;

class SettlementLines : public QObject {
  Q_OBJECT
 public:
  // `table` is the line table (fkd, skd), `return_kind` the kind shown
  // negative (2, 5).
  SettlementLines(db::Dataset& ds, const QString& table, int return_kind, QWidget* parent);

  db::Dataset& ds() { return ds_; }
  ui::Grid* grid() const { return grid_; }

  // A new voucher: no lines but `blanks` empty ones, and no open documents.
  void open_new(int blanks);
  // The saved lines of voucher `id`, the documents they settle listed from
  // prindx, then `blanks` empty lines.
  void open_saved(qint64 id, int blanks);
  // Lines for the partner's open documents, numbered from 1 in list order,
  // then empty lines up to `fill` lines in all.
  void list(const QVector<OpenDocument>& items, int fill);
  void append_blanks(int n);
  // Drops the lines that settle nothing (no document or an amount of 0).
  void delete_blank_lines();

  bool holds_document(int row) const;
  qint64 document(int row) const;
  // The open document of a line as shown, a return negative (an empty item
  // for an empty line).
  OpenDocument item(int row) const;
  double amount(int row) const;
  void set_amount(int row, double jsje);
  // Typing "结算金额": a number rounded to 6 decimals on a line with a
  // document, 0 on an empty line; text that is not a number within ±10^12
  // is refused and the line keeps its amount. False when refused.
  bool type_amount(int row, const QString& text);

  // The window's rules: whether the amount may be typed now, and a double
  // click on a line.
  std::function<bool()> editable;
  std::function<void(int row)> double_clicked;

 private:
  void show_item(int row);
  void keep(OpenDocument it);
  db::Dataset& ds_;
  QString table_;
  int return_kind_;
  ui::Grid* grid_;
  SettlementModel* model_;
  QHash<qint64, OpenDocument> items_;
};

}  // namespace shell
