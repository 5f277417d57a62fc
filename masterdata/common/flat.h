#pragma once
// Flat code lists (expense and income items, employees, cash and bank
// accounts, partners, warehouses, member cards): a list that owns the dataset
// and an edit window on a row of its owner (the list, a picker, or the edit
// window's own dataset). A family is one FlatFamily row plus its captions.
#include <QDialog>
#include <QVector>

#include "masterdata/common/use_check.h"
#include "platform/db/dataset.h"

class QCheckBox;
class QDateEdit;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
namespace ui {
class Grid;
}

namespace masterdata {

struct FlatField {
  enum Kind {
    Text,
    Date,          // always holds a date
    Check,
    OptionalDate,  // may be left empty
    WholeNumber,   // digits (bytes = how many); a minus only where a NotNegative check refuses it
    Lookup,        // shows the name of the code it keeps (a picker button and lookups)
    Shown,         // read-only value
  };
  // What Enter does in a lookup box.
  enum LookupEnter {
    PickThenNext,        // picker with the box text, then the next field
    PickIfEmptyThenNext, // picker only while empty; on to the next field once it names one
    PickAndStay,         // picker with the box text; the focus stays
  };
  const char* column;
  const char* caption;
  const char* objectName;
  int bytes;  // GBK bytes a text may take; 0: no limit
  Kind kind;
  // Lookup boxes: the lookup_code_name kind and the picker (answering in
  // result1/result2) behind the button.
  const char* lookupKind = nullptr;
  QDialog* (*picker)() = nullptr;
  LookupEnter lookupEnter = PickThenNext;
  // Enter neither stops here nor does anything in the box (check boxes and
  // shown values never take part).
  bool noEnter = false;
  bool mandatoryMark = false;  // "(必填)" beside the box
  // WholeNumber: a box left empty shows 0 when left.
  bool zeroWhenLeftEmpty = false;
};

struct FlatColumn {
  enum Kind { Plain, DateColumn, CheckColumn, Money };
  const char* column;
  const char* caption;
  Kind kind = Plain;
};

// One check of savedata, in the family's order.
struct FlatCheck {
  enum Kind {
    Required,     // the box is empty (trimmed)
    Taken,        // another row has the code
    NotNegative,  // the text begins with "-"
  };
  Kind kind;
  const char* column;  // the field tested (not for Taken)
  const char* message;
};

// A button of a list's row and what it runs.
struct ListButton {
  enum Action { Add, Edit, Delete, Query, Print, Close, Own };
  const char* caption;
  Action action;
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
  // savedata's checks; empty: code required ("请输入编码。   "), code taken
  // ("编码重复,请重新输入。  "), name required (nameMessage).
  QVector<FlatCheck> checks = {};
  // A used record keeps its code; null: kUsedCannotChangeCode.
  const char* usedCodeMessage = nullptr;
  // Values of a row as soon as it is appended.
  void (*newRowDefaults)(db::Dataset& ds, int row) = nullptr;
  bool setsReturnValue = false;  // a save hands the code to return_value
  const char* addCaption = "增加";
  bool fillsMainArea = false;  // the list takes the main window's client area
  int editColumns = 1;         // pairs of label and box side by side
  const char* pinyinColumn = nullptr;  // kept as the pinyin initials of the name
  // The list's buttons, named BitBtn1 … in this order; empty: 增加
  // (addCaption), 修改, 删除, 查询 and 打印预览 (with queryAndPrint), 返回.
  QVector<ListButton> buttons = {};
};


// Whoever holds the rows an edit window works on: a list, a picker, or the
// edit window itself.
class FlatOwner {
 public:
  virtual ~FlatOwner() = default;
  virtual db::Dataset& rows() = 0;
  virtual int current_row() const = 0;
  virtual void select_row(int row) = 0;
  // Appends a row with the family's defaults and makes it current.
  virtual int append_row() = 0;
  // Writes the pending changes in one transaction; throws db::DbError.
  virtual void write_changes() = 0;
  virtual void cancel_changes() = 0;
};

class FlatEditBase;

class FlatListBase : public QDialog, public FlatOwner {
  Q_OBJECT
 public:
  FlatListBase(const FlatFamily& family, QWidget* parent);
  const FlatFamily& family() const { return family_; }

  ui::Grid* dxDBGrid1;
  // The standard row; a family with a row of its own has its buttons here in
  // its order (nullptr past its end).
  QPushButton* BitBtn1 = nullptr;  // 增加
  QPushButton* BitBtn2 = nullptr;  // 修改
  QPushButton* BitBtn3 = nullptr;  // 删除
  QPushButton* BitBtn4 = nullptr;  // 查询 (employees)
  QPushButton* BitBtn5 = nullptr;  // 打印预览 (employees)
  QPushButton* BitBtn6 = nullptr;  // 返回
  db::Dataset ADOQuery1;

  virtual void FormShow();
  // Reads the rows with the given statement (conditions windows narrow it).
  void open_query(const QString& sql, const QVariantList& values = {});
  // Reads the last statement again and makes the row of that code current.
  void reopen_at(const QString& code);
  // Lists whose edit window reads the record itself (goods) replace these.
  virtual void add_row();
  virtual void edit_row();
  void delete_row();
  db::Dataset& rows() override { return ADOQuery1; }
  int current_row() const override;
  void select_row(int row) override;
  int append_row() override;
  void write_changes() override;
  void cancel_changes() override;

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  virtual FlatEditBase* edit_window() { return nullptr; }
  virtual void query_click() {}
  // Hands the list to the print dialog (a non-empty list with a print key).
  virtual void print_click();
  // A button of the family's own row with the action Own (index in the row).
  virtual void own_click(int) {}
  QHBoxLayout* body_ = nullptr;     // the grid, and a tree pane where a list has one
  QHBoxLayout* buttons_ = nullptr;  // the button row

 private:
  void showEdit(int mode);
  const FlatFamily& family_;
  QString sql_;
  QVariantList values_;
};

class FlatEditBase : public QDialog {
  Q_OBJECT
 public:
  FlatEditBase(const FlatFamily& family, QWidget* parent);
  void set_list(FlatOwner* owner) { list_ = owner; }
  const FlatFamily& family() const { return family_; }

  QPushButton* BitBtn1;  // 增加
  QPushButton* BitBtn2;  // 确定
  QPushButton* BitBtn3;  // 取消
  // The box of a column.
  QWidget* field(const QString& column) const;

  virtual void FormShow();
  bool savedata();
  void addClick();
  void okClick();
  int mode() const { return mode_; }
  // The code a lookup box keeps (null when none).
  QVariant lookup_code(const QString& column) const;
  // A lookup box's button, or Enter in it.
  void pick(int field);

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  int field_index(const QString& column) const;

 private:
  QVariant boxValue(int i) const;
  bool boxEmpty(int i) const;
  void fill();
  void setBox(int i, const QVariant& v);
  void resolveLookup(int i);
  void enterIn(int i);
  void focusAfter(int i);
  bool changed() const;
  bool isNewRow() const;
  bool check(const FlatCheck& c, const QString& code);
  const FlatFamily& family_;
  FlatOwner* list_ = nullptr;
  QVector<QWidget*> boxes_;
  QVector<QVariant> lookupCodes_;  // per box: the code a lookup box keeps
  QVector<QString> enteredText_;   // per box: its text when the focus came in
  QVector<bool> edited_;           // per box: typed into since filled
  int mode_ = 1;
  int row_ = -1;
  QString loadedCode_;
};

}  // namespace masterdata
