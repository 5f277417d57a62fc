#pragma once
// A grid's view of a dataset: the chosen columns with their captions.
#include <QAbstractTableModel>
#include <QPointer>

#include <functional>

#include "platform/db/dataset.h"

namespace db {

class DatasetModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  struct Column {
    QString field;
    QString caption;
    bool editable = false;
  };

  explicit DatasetModel(Dataset* ds, QObject* parent = nullptr);
  // Shows these columns in this order; by default every column, read-only.
  void setColumns(const QVector<Column>& columns);
  Dataset* dataset() const { return ds_; }
  int fieldColumn(int viewColumn) const;
  // A list read in chunks: the view asks for more rows as it scrolls near the
  // end; `more` reads the next chunk into the dataset, false when none is left.
  void setFetcher(std::function<bool()> more);
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

 private:
  void onValueChanged(int row, int col);
  QPointer<Dataset> ds_;
  QVector<Column> columns_;
  bool explicitColumns_ = false;
  std::function<bool()> fetcher_;
  bool exhausted_ = true;
};

}  // namespace db
