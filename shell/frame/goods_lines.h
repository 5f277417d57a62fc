#pragma once
// The goods lines of a document window: the line dataset with the columns
// shown beside it from the goods cache (names, units, ratio ...), the grid
// over it with its sum footer, 16 blank lines after the goods lines, and the
// editing glue that hands every confirmed cell to the window once:
//  - Enter in a cell being edited confirms it and moves to the next column;
//    Enter in the goods column resolves the typed text (goods_entered);
//  - confirming the goods cell any other way hands it to goods_confirmed;
//  - Enter on the goods column outside editing and a double click are the
//    window's (enter_cell, double_clicked).
#include <QHash>
#include <QObject>
#include <QVector>

#include <functional>

#include "platform/db/dataset.h"
#include "shell/frame/line_math.h"
#include "shell/shared_state.h"

namespace ui {
class Grid;
}
class QModelIndex;
class QWidget;

namespace shell {

struct LineColumn {
  const char* field;
  const char* caption;
  bool typed;         // the user may type in it (while the window allows)
  const char* mask;   // display mask, or nullptr
  const char* footer; // footer sum mask, or nullptr
};

// Fields shown from the goods cache, not stored with the line.
extern const QStringList kGoodsCacheFields;

class LinesModel;

class GoodsLines : public QObject {
  Q_OBJECT
 public:
  GoodsLines(db::Dataset& ds, const QString& table, const QVector<LineColumn>& columns, QWidget* parent);

  db::Dataset& ds() { return ds_; }
  ui::Grid* grid() const { return grid_; }
  MathProfile profile;

  // A window of several kinds keeps each kind's lines in its own table;
  // columns one table lacks are held beside its lines, never written.
  void set_table(const QString& table, const QStringList& local = {});
  // The lines of a document that this grid shows, where one line table
  // serves two grids: only those whose column holds the value.
  void set_filter(const QString& column, const QString& value);
  // Opens the lines of a document (0: none) and appends the blank lines.
  void open(qint64 id, int blanks = 16);
  void append_blanks(int n);
  void delete_blank_lines();
  bool is_goods(int row) const;
  int rowCount() const { return ds_.rowCount(); }
  int current_row() const;
  QString current_field() const;
  void set_current(int row, const QString& field);
  // The focus on a cell the window names (a refused check's): the grid takes
  // the focus without its entry rule moving the cursor to the goods code.
  void focus_cell(int row, const QString& field);
  // A line's goods were resolved (typed code and Enter, or the picker): the
  // cursor moves on to its quantity, or to the next column the user may type
  // in where the quantity is not shown.
  void goods_done(int row);
  void set_caption(const QString& field, const QString& caption);

  // The goods cache: one entry per goods item a line resolved.
  void remember(const SpInfo& goods);
  bool cached(const QString& spbm) const;
  // The cached record of the goods; nullptr when not cached.
  const SpInfo* cached_info(const QString& spbm) const;
  // Empties the cache, so goods are read afresh.
  void forget_goods() { cache_.clear(); }
  // Fills the shown goods columns of a line from the cache (empty when the
  // code is not cached).
  void show_goods(int row);
  double ratio(int row) const;

  // A saved discount or tax stays visible when the layout hides its columns:
  // any goods line with zk other than 1 shows zk, zkdj, zkje, and any with a
  // tax rate shows sll, sj, hsdj, hsje.
  void show_saved_columns();
  // Hidden discount and tax columns carry no discount and no tax: goods lines
  // get zk 1 and sll 0 where they differ, each recomputed by recalc.
  void reset_hidden_columns(const std::function<void(int row)>& recalc);

  Line line(int row) const;
  void put(int row, const Line& l);

  // Whether the goods uses serial numbers, read once per goods until forgotten.
  bool serial_goods(const QString& spbm);
  void forget_serial_goods() { serial_cache_.clear(); }

  // The window's rules.
  std::function<void(int row)> init_line;  // defaults of a new line
  std::function<bool(int row, const QString& field)> cell_editable;
  std::function<void(int row, const QString& field, const QString& text)> cell_confirmed;
  std::function<void(int row, const QString& text)> goods_entered;
  std::function<void(int row, const QString& text)> goods_confirmed;
  std::function<void(int row, const QString& field)> enter_cell;
  std::function<void(int row, const QString& field)> double_clicked;

  // Runs a typed cell as the grid does (tests, and the glue below): enter
  // true for Enter, false for leaving the cell.
  void type_cell(int row, const QString& field, const QString& text, bool enter);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void next_column();
  db::Dataset& ds_;
  QString table_;
  QStringList local_;
  QString filter_column_, filter_value_;
  ui::Grid* grid_;
  LinesModel* model_;
  QVector<LineColumn> columns_;
  QStringList captions_;
  QHash<QString, SpInfo> cache_;  // by lower-case code
  QHash<QString, bool> serial_cache_;
  QString pending_goods_;
  int pending_row_ = -1;
  bool keep_cell_ = false;
};

}  // namespace shell
