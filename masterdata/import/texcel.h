#pragma once
// Excel导入: fills the goods and the partners of an account set from
// workbooks. Rows with a new code go straight in; rows whose code is taken or
// empty wait in a staging table (spbm_tmp, wldwbm_tmp) to be corrected,
// renumbered or deleted and then moved in. The staging tables are emptied
// whenever the window closes.
#include <QDialog>

#include <array>

#include "platform/db/dataset.h"
#include "platform/excel/workbook_reader.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
namespace ui {
class ButtonEdit;
class Grid;
}  // namespace ui

namespace masterdata {

struct ImportColumn {
  const char* column;
  const char* caption;  // in the problem grid
  int bytes;            // GBK bytes the target column holds
  bool whole;           // a whole number
};

// What one tab imports: goods or partners.
struct ImportKind {
  const char* table;
  const char* staging;
  const char* codeColumn;
  const char* nameColumn;
  const char* costMethod;  // set on direct inserts (goods); nullptr for none
  const char* defaultCategory;
  const char* picker;
  const char* word;       // 商品 / 往来, in the messages
  const char* tabCaption;
  const char* fileCaption;
  const char* categoryCaption;
  const char* format;
  const char* doneMessage;
  const char* clearedMessage;
  std::array<ImportColumn, 10> columns;  // workbook order; an empty column name ends the list
  int columnCount;
};

}  // namespace masterdata

class Texcel : public QDialog {
  Q_OBJECT
 public:
  enum Tab { Goods = 0, Partners = 1 };

  explicit Texcel(QWidget* parent = nullptr);

  // One tab's controls; the partner tab has the same set.
  struct Page {
    QWidget* sheet = nullptr;
    ui::ButtonEdit* FileEdit = nullptr;      // read-only, "..." picks the file
    ui::ButtonEdit* CategoryEdit = nullptr;  // the category picker
    QProgressBar* ProgressBar = nullptr;
    QPushButton* ImportButton = nullptr;    // 导入数据
    QLabel* FormatLabel = nullptr;
    QLabel* ProblemLabel = nullptr;
    ui::Grid* Grid = nullptr;
    QPushButton* DeleteRowButton = nullptr;   // 删除当前行
    QPushButton* DeleteAllButton = nullptr;   // 删除全部
    QPushButton* RenumberButton = nullptr;    // 自动修改重复编号
    QPushButton* SaveEditsButton = nullptr;   // 保存手工修改的数据
    QPushButton* MoveButton = nullptr;        // 把修改过的数据保存到帐套
    QPushButton* ClearButton = nullptr;       // 清空已导入的数据
    QString category;                          // chosen category code
    db::Dataset rows;                          // the staging rows
  };

  QTabWidget* PageControl1;
  QPushButton* QueryButton;  // 查询有问题的数据
  QPushButton* CloseButton;  // 关闭
  std::array<Page, 2> pages;
  // Caps on the workbooks read.
  excel::WorkbookLimits limits;

  void FormShow();
  void choose_file(int tab);
  void choose_category(int tab);
  // 导入数据: reads the workbook named in the file box, all rows in one
  // transaction; a refused row or an unreadable file writes nothing.
  void import_file(int tab);
  void query_problems(int tab);
  void delete_current(int tab);
  void delete_all(int tab);
  // Writes the grid's pending edits; false (with a message) when refused.
  bool save_edits(int tab);
  void renumber(int tab);
  void move_to_books(int tab);
  void clear_imported(int tab);
  // Empties both staging tables (closing the window).
  void discard_staging();

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  void buildPage(int tab);
  void reload(int tab);
  void setProblemLabel(int tab, int count);
  void showProblems(int tab, bool visible);
  const masterdata::ImportKind& kind(int tab) const;
};
