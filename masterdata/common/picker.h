#pragma once
// The protocol every master picker follows: the caller puts the text typed so
// far into para1, resets result_flag and shows the picker; a choice sets the
// code and the name, then result_flag; 取消, the close box or 选中 on an empty
// list leave it 0. 新增 opens the family's list (only with the right 基础资料)
// and reads the rows again.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

#include "platform/db/dataset.h"

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
namespace ui {
class Grid;
class TreeList;
}  // namespace ui

namespace masterdata {

struct PickerSpec {
  const char* caption;
  const char* sql;         // the rows offered, ordered by code
  const char* codeColumn;
  const char* nameColumn;
  int presetCode;          // the preset is matched by code on its first C characters
  int presetName;          // and by name on its first N characters
  // Where a choice is answered: result1/result2, or the partner's and the
  // warehouse's own slots sel_dwbm/sel_dwmc and sel_ckbm/sel_ckmc.
  enum Answer { Results, Partner, Warehouse };
  Answer answer = Results;
  bool headers = false;  // the grid shows column captions
  const char* codeCaption = "";
  const char* nameCaption = "";
};

class GridPickerBase : public QDialog {
  Q_OBJECT
 public:
  GridPickerBase(const PickerSpec& spec, QWidget* parent);

  QLineEdit* Edit1;          // search text
  QPushButton* SpeedButton1;  // search
  ui::Grid* dxDBGrid1;
  QPushButton* BitBtn1;  // 选中
  QPushButton* BitBtn2;  // 取消
  QPushButton* BitBtn3;  // 新增
  db::Dataset ADOQuery1;

  virtual void FormShow();
  // Reads the rows offered.
  virtual void load();
  // Applies the search box to the rows (the button, or Enter in the box).
  virtual void search();
  void choose();
  void cancel();
  virtual void add_new();

  // The dataset row of the grid's current row; -1 when none.
  int current_row() const;
  int visible_count() const;
  QString current_code() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  // Enter that no box of the picker took (the window itself has the keys):
  // as on the list, the current row is chosen, or an empty list closes.
  void keyPressEvent(QKeyEvent* e) override;
  // The family's list window, shown by 新增.
  virtual void show_list() = 0;
  // Positions on the preset; false when it names no row.
  bool locate(const QString& preset);
  void select_visible(int visibleRow);
  // Shows the rows whose code or name (or the given dataset columns) contain
  // the text, ASCII letters in either case; an empty text shows every row.
  void set_filter(const QString& text, const QStringList& columns = {});
  QWidget* preset_focus_ = nullptr;  // where the focus goes after showing
  QHBoxLayout* top_ = nullptr;       // the search row
  QHBoxLayout* body_ = nullptr;      // the grid, and a tree pane where a picker has one
  const PickerSpec& spec_;
  QSortFilterProxyModel* proxy_;
};

// A picker of records filed under categories (partners, warehouses): a
// search mode, and the category tree beside the grid.
struct CategorizedPicker {
  const char* table;          // the records: wldwbm, ckbm
  const char* categoryTable;  // wlflbm, ckflbm
  const char* treeCaption;
  QStringList modes;                 // the search modes' captions
  QVector<QStringList> modeColumns;  // the columns each mode searches
  int firstMode;        // the mode at show
  bool treeByCode;      // the tree read by code, else in the table's order
  bool treeExpanded;
  bool presetInBox;     // the caller's text waits in the box at show; else the first search takes it
  bool emptySearchReads;  // an empty search on an empty grid reads every record
};

// Searches read the table while the grid is empty and then narrow the rows
// loaded; a category node shows the records filed under the category its
// name stands for.
class CategorizedPickerBase : public GridPickerBase {
  Q_OBJECT
 public:
  CategorizedPickerBase(const PickerSpec& spec, const CategorizedPicker& picker, QWidget* parent);
  QComboBox* ComboBox1;  // search mode
  ui::TreeList* TreeView1;

  void FormShow() override;
  void search() override;
  void tree_click(int row);

 protected:
  void hideEvent(QHideEvent* e) override;

 private:
  const CategorizedPicker& picker_;
  db::Dataset tree_;
};

// What a caller reads back after a picker.
struct CodeName {
  QString code;
  QString name;
};

// Shows a picker the protocol's way: resets result_flag, sets para1 and reads
// result1/result2 when something was chosen.
std::optional<CodeName> run_picker(QDialog* picker, const QString& preset);

}  // namespace masterdata
