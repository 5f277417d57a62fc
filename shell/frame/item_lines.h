#pragma once
// The item lines of the expense, other-income and adjustment documents
// (fyzc, qtsy, yfkzj, yfkjs, yskzj, yskjs): an expense or income item code
// bm, its amount je and a remark bz, with the item's name shown beside the
// code from the kind's item list. Only lines with an item count: a typed code
// becomes the line's only through Enter or the item picker, an amount on a
// line without item reverts to 0 and its remark is dropped.
#include <QHash>
#include <QObject>

#include <functional>

#include "platform/db/dataset.h"

namespace ui {
class Grid;
}
class QWidget;

namespace shell {

// The items a kind's lines take: the lookup kind of lookup_code_name, the
// picker's class name, and the list the names are shown from (columns bm, mc).
struct ItemList {
  const char* lookup;  // "fybm", "sybm"
  const char* picker;  // "Tfybmcx", "Tsybmcx"
  const char* names;   // "select fybm as bm,fymc as mc from fybm"
};

class ItemLinesModel;

class ItemLines : public QObject {
  Q_OBJECT
 public:
  ItemLines(db::Dataset& ds, QWidget* parent);

  db::Dataset& ds() { return ds_; }
  ui::Grid* grid() const { return grid_; }
  const ItemList& items() const { return items_; }

  // The kind's line table, items and the captions of the code and name
  // columns; the item names are read afresh.
  void set_kind(const QString& table, const ItemList& items, const QString& code_caption,
                const QString& name_caption);
  // Reads the item names again (an item added meanwhile) and shows them.
  void reload_items();
  // The lines of a document (0: none) followed by `blanks` empty lines.
  void open(qint64 id, int blanks);
  void append_blanks(int n);
  void delete_blank_lines();

  bool is_item(int row) const;
  QString code(int row) const;
  double amount(int row) const;
  // The item name shown for a code; empty when the list has none.
  QString item_name(const QString& code) const;
  int current_row() const;
  void set_current(int row, const QString& field);

  // The lines' own steps, also run by tests:
  // get_sp_info: the line's code resolved by code, then by name; true when
  // exactly one item matched, whose code the line then holds.
  bool get_sp_info(int row);
  // set_row_null: the line emptied (no item, amount 0, no remark).
  void set_row_null(int row);
  // The item picker on the line, preset with its code; true when chosen.
  bool pick(int row);
  // A cell confirmed as the grid hands it over: enter true for Enter, false
  // for leaving the cell.
  void type_cell(int row, const QString& field, const QString& text, bool enter);

  // Whether the lines may be typed now.
  std::function<bool()> editable;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void show_name(int row);
  void next_column();
  void set_code(int row, const QString& code);
  db::Dataset& ds_;
  QString table_;
  ItemList items_{};
  ui::Grid* grid_;
  ItemLinesModel* model_;
  QHash<QString, QString> names_;  // by lower-case code
};

}  // namespace shell
