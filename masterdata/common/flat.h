#pragma once
// Flat code lists (expense and income items, employees, cash and bank
// accounts): a list that owns the dataset and an edit window on its current
// row. A family is one FlatFamily row plus its captions.
#include <QDialog>
#include <QVector>

#include "masterdata/common/use_check.h"
#include "platform/db/dataset.h"

class QCheckBox;
class QHBoxLayout;
class QDateEdit;
class QLineEdit;
class QPushButton;
namespace ui {
class Grid;
}

namespace masterdata {

struct FlatField {
  enum Kind { Text, Date, Check };
  const char* column;
  const char* caption;
  const char* objectName;
  int bytes;  // GBK bytes a text may take; 0: no limit
  Kind kind;
};

struct FlatColumn {
  const char* column;
  const char* caption;
};

struct FlatFamily {
  const char* table;
  const char* codeColumn;
  const char* nameColumn;
  const char* select;       // the list's rows
  CodeKind kind;
  const char* listCaption;
  const char* editCaption;
  QVector<FlatColumn> columns;  // the list grid
  QVector<FlatField> fields;    // the edit window, in Enter order
  const char* nameMessage;      // empty name
  bool queryAndPrint;           // 查询 and 打印预览 in the list
  const char* printKey = nullptr;  // what 打印预览 prints the list as
};

class FlatEditBase;

class FlatListBase : public QDialog {
  Q_OBJECT
 public:
  FlatListBase(const FlatFamily& family, QWidget* parent);
  const FlatFamily& family() const { return family_; }

  ui::Grid* dxDBGrid1;
  QPushButton* BitBtn1;  // 增加
  QPushButton* BitBtn2;  // 修改
  QPushButton* BitBtn3;  // 删除
  QPushButton* BitBtn4;  // 查询 (employees)
  QPushButton* BitBtn5;  // 打印预览 (employees)
  QPushButton* BitBtn6;  // 返回
  db::Dataset ADOQuery1;

  virtual void FormShow();
  // Reads the rows with the given statement (conditions windows narrow it).
  void open_query(const QString& sql, const QVariantList& values = {});
  // Lists whose edit window reads the record itself (goods) replace these.
  virtual void add_row();
  virtual void edit_row();
  void delete_row();
  int current_row() const;
  void select_row(int row);
  // Writes the pending changes in one transaction; throws db::DbError.
  void write_changes();
  void cancel_changes();

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  virtual FlatEditBase* edit_window() { return nullptr; }
  virtual void query_click() {}
  // Hands the list to the print dialog (a non-empty list with a print key).
  virtual void print_click();
  QHBoxLayout* body_ = nullptr;  // the grid, and a tree pane where a list has one

 private:
  void showEdit(int mode);
  const FlatFamily& family_;
};

class FlatEditBase : public QDialog {
  Q_OBJECT
 public:
  FlatEditBase(const FlatFamily& family, QWidget* parent);
  void set_list(FlatListBase* list) { list_ = list; }

  QPushButton* BitBtn1;  // 增加
  QPushButton* BitBtn2;  // 确定
  QPushButton* BitBtn3;  // 取消
  // The box of a column.
  QWidget* field(const QString& column) const;

  void FormShow();
  bool savedata();
  void addClick();
  void okClick();
  int mode() const { return mode_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QVariant boxValue(int i) const;
  void fill();
  bool changed() const;
  bool isNewRow() const;
  const FlatFamily& family_;
  FlatListBase* list_ = nullptr;
  QVector<QWidget*> boxes_;
  int mode_ = 1;
  int row_ = -1;
  QString loadedCode_;
};

}  // namespace masterdata
