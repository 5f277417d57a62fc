#pragma once
// The one statement over the goods table that the goods list, the goods
// picker, the goods filter's callers and price maintenance read through: the
// columns wanted, the quantity of one warehouse or of all, conditions with
// bound values, and the order. Rows come in chunks along an index, so a list
// of a hundred thousand goods opens at once and reads on as it scrolls.
#include <QString>
#include <QVariantList>
#include <QVector>

#include "shell/conditions.h"

namespace db {
class Connection;
class Dataset;
class DatasetModel;
}  // namespace db

namespace masterdata {

struct GoodsStatement {
  // Select list over the goods table (qualified "spbm."); "kcsl" is replaced
  // by the warehouse's quantity when a warehouse is given.
  QString columns = QStringLiteral("spbm.*");
  QString warehouse;
  // Every condition must hold: each a text over qualified columns and its values.
  QVector<shell::SqlCondition> conditions;
  // Goods not in use first (zz DESC), then by code; otherwise by code only.
  bool unusedFirst = false;

  void add(const shell::SqlCondition& c) {
    if (!c.isEmpty()) conditions << c;
  }
};

// The goods filter's fields (the goods table's column names) qualified for
// GoodsStatement.
const QHash<QString, QString>& goods_columns();
// shell::render_sql over the goods table's columns.
shell::SqlCondition goods_condition(db::Connection& c, const shell::ConditionSet& set);

// Reads a GoodsStatement into a dataset chunk by chunk and feeds a model
// that asks for more as its view scrolls.
class GoodsPager {
 public:
  GoodsPager(db::Dataset* ds, db::DatasetModel* model) : ds_(ds), model_(model) {}
  static constexpr int kChunk = 200;

  // Starts over with the first chunk; throws db::DbError.
  void open(db::Connection& c, const GoodsStatement& st);
  // The next chunk; false when every row is read.
  bool more();
  bool atEnd() const { return phase_ >= phases_.size(); }
  // Reads on until every row is held (printing, price formulas).
  void readAll();
  // Reads on until a row with this code (ASCII case ignored) is held; its
  // dataset row, or -1.
  int locate(const QString& code);
  const GoodsStatement& statement() const { return st_; }
  // One value over every row of the statement ("sum(spbm.kcsl)"), whatever is read.
  QVariant aggregate(const QString& expression);
  void close();

 private:
  QString from(QVariantList& values) const;
  QString sql(QVariantList& values, int limit) const;
  db::Dataset* ds_;
  db::DatasetModel* model_;
  db::Connection* c_ = nullptr;
  GoodsStatement st_;
  QVector<int> phases_;  // zz values in reading order, or one -1 for "any"
  int phase_ = 0;
  QString last_;  // code of the last row read in this phase
  bool started_ = false;  // the phase has read a row
};

}  // namespace masterdata
