#pragma once
// Column layouts: "单据列显示设置" (Tpzl) switches the columns of one layout
// kind on and off, and show_init applies a kind's layout to a grid. The rows of
// `lpz` come with the account set; nothing here adds or removes rows.
#include <QDialog>
#include <QStringList>

#include "platform/db/dataset.h"

namespace ui {
class Grid;
}

class Tpzl : public QDialog {
  Q_OBJECT
 public:
  explicit Tpzl(QWidget* parent = nullptr);

  ui::Grid* dxDBGrid1;  // 行号, 列名称, 是否显示
  db::Dataset ADOQuery1;

  // Lists the rows of the layout kind in para1.
  void FormShow();
  // "显示": inverts every row of the row's group, unless the row is a system
  // row, and writes the rows at once. False when nothing was written.
  bool switch_row(int row);
  int current_row() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;
  bool eventFilter(QObject* o, QEvent* e) override;
};

namespace shell {

// Applies the column layout of `kind` to the grid: each switchable row shows
// or hides the column of its field. System rows, fields listed in `keep` (the
// window sets those itself) and rows of group `skip_group` (when not 0) leave
// their columns as they are, and so do fields the grid does not have.
void show_init(ui::Grid* grid, int kind, const QStringList& keep = {}, int skip_group = 0);

// The caller's side of the column settings: para1 := kind, Tpzl shown
// modally. The caller applies its layout again afterwards.
void edit_layout(int kind);

}  // namespace shell
