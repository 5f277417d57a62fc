/*
 * Presents a Dataset to Qt views as a table. View columns name a dataset field, and fieldColumn()
 * resolves that name when a cell is read or written. The dataset's paired signals become the begin
 * and end calls Qt requires around a change, so code may edit the dataset directly and the views
 * follow. Edits made in a view go to the dataset and return as valueChanged, which triggers the
 * repaint.
 */
#include "platform/db/datasetmodel.h"

#include <QDateTime>

namespace db {

DatasetModel::DatasetModel(Dataset* ds, QObject* parent) : QAbstractTableModel(parent), ds_(ds) {
  connect(ds, &Dataset::aboutToReset, this, [this] { beginResetModel(); });
  connect(ds, &Dataset::resetDone, this, [this] {
    // Default columns are rebuilt before the reset ends, because a load may bring different
    // columns and views ask for them again right after it.
    if (!explicitColumns_) {
      columns_.clear();
      for (const QString& c : ds_->columns()) columns_.push_back({c, c, false});
    }
    endResetModel();
  });
  connect(ds, &Dataset::aboutToAppendLoaded, this, [this](int f, int l) { beginInsertRows({}, f, l); });
  connect(ds, &Dataset::appendedLoaded, this, [this] { endInsertRows(); });
  connect(ds, &Dataset::aboutToInsert, this, [this](int r) { beginInsertRows({}, r, r); });
  connect(ds, &Dataset::inserted, this, [this](int) { endInsertRows(); });
  connect(ds, &Dataset::aboutToRemove, this, [this](int r) { beginRemoveRows({}, r, r); });
  connect(ds, &Dataset::removed, this, [this](int) { endRemoveRows(); });
  connect(ds, &Dataset::valueChanged, this, &DatasetModel::onValueChanged);
  // The dataset may already be loaded, in which case no reset signal is coming to fill the
  // columns.
  for (const QString& c : ds->columns()) columns_.push_back({c, c, false});
}

// The chosen columns survive later loads; one whose field the dataset lacks shows empty cells.
void DatasetModel::setColumns(const QVector<Column>& columns) {
  beginResetModel();
  columns_ = columns;
  explicitColumns_ = true;
  endResetModel();
}

void DatasetModel::setFetcher(std::function<bool()> more) {
  fetcher_ = std::move(more);
  exhausted_ = !fetcher_;
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && fetcher_ && !exhausted_;
}

// Adds no rows itself: when the fetcher calls Dataset::appendLoaded(), its signals announce them.
// Once the fetcher returns false it is not asked again until setFetcher() installs one.
void DatasetModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  exhausted_ = !fetcher_();
}

int DatasetModel::fieldColumn(int viewColumn) const {
  if (!ds_ || viewColumn < 0 || viewColumn >= columns_.size()) return -1;
  return ds_->columnIndex(columns_[viewColumn].field);
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !ds_ ? 0 : ds_->rowCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !ds_ || index.row() >= ds_->rowCount()) return {};
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  const int c = fieldColumn(index.column());
  if (c < 0) return {};
  const QVariant v = ds_->value(index.row(), c);
  // For display only, a time of midnight is left out: 2024-03-05 00:00:00 shows as 2024-03-05,
  // while 14:30 keeps its time. Editors get the value unformatted.
  if (role == Qt::DisplayRole && v.typeId() == QMetaType::QDateTime) {
    const QDateTime dt = v.toDateTime();
    return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd"))
                                    : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  }
  return v;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || !ds_) return false;
  if (!(flags(index) & Qt::ItemIsEditable)) return false;
  const int c = fieldColumn(index.column());
  if (c < 0) return false;
  // No dataChanged here, as onValueChanged() sends it; an unchanged value sends none and still
  // returns true.
  ds_->setValue(index.row(), c, value);
  return true;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  if (index.column() < columns_.size() && columns_[index.column()].editable) f |= Qt::ItemIsEditable;
  return f;
}

QVariant DatasetModel::headerData(int section, Qt::Orientation o, int role) const {
  // Grids find a column by the field behind it (ui::FieldNameRole).
  if (role == Qt::UserRole && o == Qt::Horizontal && section >= 0 && section < columns_.size())
    return columns_[section].field;
  if (role != Qt::DisplayRole) return {};
  if (o == Qt::Horizontal) {
    if (section < 0 || section >= columns_.size()) return {};
    return columns_[section].caption;
  }
  return section + 1;
}

// Goes through all view columns, because several may show the same field and a hidden field
// matches none.
void DatasetModel::onValueChanged(int row, int col) {
  for (int v = 0; v < columns_.size(); ++v) {
    if (ds_->columnIndex(columns_[v].field) == col) {
      const QModelIndex i = index(row, v);
      emit dataChanged(i, i);
    }
  }
}

}  // namespace db
