/*
 * Builds one select over the goods table and reads it into a dataset in chunks of kChunk rows.
 * Each chunk resumes after the last code read instead of by offset. Reading goes through phases:
 * one per zz value when unused goods come first, otherwise a single unfiltered one. open() sets
 * the connection, statement and phases that more(), readAll() and locate() go on from; before it
 * they find nothing to read. from() and sql() append bound values in the order of the question
 * marks they write.
 */
#include "masterdata/goods/goods_query.h"

#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/datasetmodel.h"

namespace masterdata {

const QHash<QString, QString>& goods_columns() {
  static const QHash<QString, QString> columns = [] {
    QHash<QString, QString> m;
    for (const char* f : {"spbm", "sptm", "spmc", "spgg", "spxh", "spcd", "fl", "pybm", "zz"})
      m.insert(QLatin1String(f), QStringLiteral("spbm.") + QLatin1String(f));
    return m;
  }();
  return columns;
}

shell::SqlCondition goods_condition(db::Connection& c, const shell::ConditionSet& set) {
  return shell::render_sql(c, set, goods_columns());
}

QString GoodsPager::from(QVariantList& values) const {
  QString from = QStringLiteral(" from spbm");
  if (!st_.warehouse.isEmpty()) {
    // One stock row per warehouse and goods (sptz_key): the quantity there,
    // 0 where the goods has none.
    from += QStringLiteral(" left join sptz on sptz.ckbm=? and sptz.spbm=spbm.spbm");
    // The join's question mark precedes those of the where clause, so the warehouse must be bound
    // before any condition's values.
    values << st_.warehouse;
  }
  from += QStringLiteral(" where 1=1");
  for (const shell::SqlCondition& c : st_.conditions) {
    from += QStringLiteral(" and (") + c.text + QLatin1Char(')');
    values << c.values;
  }
  return from;
}

// Uses from() alone, so neither the phase nor the last code read narrows the result. Before open()
// it returns an invalid QVariant.
QVariant GoodsPager::aggregate(const QString& expression) {
  if (!c_) return {};
  QVariantList values;
  const QString f = from(values);
  return c_->scalar(QStringLiteral("select ") + expression + f, values);
}

QString GoodsPager::sql(QVariantList& values, int limit) const {
  QString columns = st_.columns;
  if (!st_.warehouse.isEmpty())
    columns.replace(QStringLiteral("spbm.kcsl"), QStringLiteral("coalesce(sptz.sl,0) as kcsl"));
  QString where = from(values);
  const int zz = phases_.value(phase_, -1);
  if (zz >= 0) {
    where += QStringLiteral(" and spbm.zz=?");
    values << zz;
  }
  if (started_) {
    where += QStringLiteral(" and spbm.spbm>?");
    values << last_;
  }
  values << limit;
  return QStringLiteral("select ") + columns + where + QStringLiteral(" order by spbm.spbm limit ?");
}

void GoodsPager::open(db::Connection& c, const GoodsStatement& st) {
  c_ = &c;
  st_ = st;
  phases_ = st.unusedFirst ? QVector<int>{1, 0} : QVector<int>{-1};
  phase_ = 0;
  started_ = false;
  last_.clear();
  QVariantList values;
  // The first statement fixes the columns even when it finds nothing.
  ds_->load(c, sql(values, kChunk), values);
  if (ds_->rowCount() > 0) {
    last_ = ds_->text(ds_->rowCount() - 1, QStringLiteral("spbm"));
    started_ = true;
  }
  // A short first chunk means its phase is exhausted. With 30 goods at zz=1, the loop goes on to
  // zz=0 and may end with 230 rows.
  if (ds_->rowCount() < kChunk) {
    ++phase_;
    started_ = false;
    while (!atEnd() && ds_->rowCount() < kChunk && more()) {
    }
  }
  if (model_) model_->setFetcher([this] { return more(); });
  if (model_ && atEnd()) model_->setFetcher({});
}

bool GoodsPager::more() {
  while (!atEnd()) {
    QVariantList values;
    const int before = ds_->rowCount();
    const int got = ds_->appendLoaded(*c_, sql(values, kChunk), values);
    if (got > 0) {
      last_ = ds_->text(ds_->rowCount() - 1, QStringLiteral("spbm"));
      started_ = true;
    }
    if (got < kChunk) {
      ++phase_;
      started_ = false;
    }
    // False can come together with new rows: of 450 in one phase, open() takes 200, the next call
    // 200 and returns true, the last 50 and returns false.
    if (ds_->rowCount() > before) return !atEnd();
  }
  return false;
}

void GoodsPager::readAll() {
  while (!atEnd()) more();
}

int GoodsPager::locate(const QString& code) {
  int from = 0;
  for (;;) {
    for (int r = from; r < ds_->rowCount(); ++r)
      if (ds_->text(r, QStringLiteral("spbm")).compare(code, Qt::CaseInsensitive) == 0) return r;
    from = ds_->rowCount();
    if (atEnd()) return -1;
    more();
  }
}

void GoodsPager::close() {
  // With no phases atEnd() is true, so more() runs no further statement; the rows already read
  // stay in the dataset.
  phases_.clear();
  phase_ = 0;
  if (model_) model_->setFetcher({});
}

}  // namespace masterdata
