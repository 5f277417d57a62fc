#pragma once
// A read-only list over one statement whose rows are fetched a chunk at a time
// as the view scrolls, for lists that can hold every goods or document of the
// books. Rows come in the order of a unique, non-null key column and each
// chunk starts after the last key read ("where key > ? order by key limit n"),
// so every fetch costs the same however far the user has scrolled. Totals of
// such a list come from SQL, never from the rows loaded so far.
//
// The statement is any select (values bound with '?') without an order by;
// it is wrapped as a subquery, so its columns are reached by their names.
#include <QAbstractTableModel>
#include <QVariantList>
#include <QVector>

namespace db {

class Connection;

class ChunkedModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  struct Column {
    QString field;
    QString caption;
  };

  explicit ChunkedModel(QObject* parent = nullptr);

  // The columns shown, in order; fields not in the statement show empty.
  void setColumns(const QVector<Column>& columns);
  // Sets the statement and loads its first chunk; throws DbError.
  void setQuery(Connection& c, const QString& sql, const QVariantList& values, const QString& keyColumn,
                int chunkRows = 200);
  // Reads the statement again from its first chunk; throws DbError.
  void reload();
  void clear();

  const QString& sql() const { return sql_; }
  const QVariantList& values() const { return values_; }
  // Rows in the order of a field instead of the key: descending puts empty
  // (null) values last, ascending first; rows of one value stay in key order.
  // Reads the first chunk again; throws DbError. The field is a column of the
  // statement taken from the window's own column list, never typed text.
  void setOrder(const QString& field, Qt::SortOrder order);
  // Back to key order (without reading: the next setQuery or reload reads).
  void clearOrder() { orderField_.clear(); }
  const QString& orderField() const { return orderField_; }
  Qt::SortOrder order() const { return order_; }
  // The whole statement in the list's order (printing, sheets built from the list).
  QString orderedSql() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool canFetchMore(const QModelIndex& parent = {}) const override;
  void fetchMore(const QModelIndex& parent = {}) override;

  // Values of a loaded row by field name (case-insensitive); null when the
  // statement has no such column.
  QVariant value(int row, const QString& field) const;
  // Changes a loaded row in memory only (a window showing what it just saved).
  void setValue(int row, const QString& field, const QVariant& v);
  // Loads chunks until the row of that key is loaded; its row, or -1.
  int findKey(const QVariant& key);
  bool atEnd() const { return atEnd_; }
  // Whether the statement runs without the server's lookup cache (see
  // NoLookupCache): for lists whose rows each look up a row of their own.
  void setNoLookupCache(bool on) { noLookupCache_ = on; }

 private:
  int fieldIndex(const QString& field) const;
  QString orderBy() const;
  QVector<QVector<QVariant>> readChunk();  // the chunk after the rows loaded
  Connection* conn_ = nullptr;
  QString sql_;
  QVariantList values_;
  QString key_;
  int chunk_ = 200;
  bool noLookupCache_ = false;
  QString orderField_;  // empty: key order
  Qt::SortOrder order_ = Qt::AscendingOrder;
  int keyIndex_ = -1;
  int orderIndex_ = -1;
  bool atEnd_ = true;
  QStringList fields_;  // of the statement, as read
  QVector<QVector<QVariant>> rows_;
  QVector<Column> columns_;
  QVector<int> shown_;  // statement column of each shown column, -1 when missing
};

}  // namespace db
