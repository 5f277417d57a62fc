#pragma once
// The edit window of a tree family. It edits the list's current row: a new
// row lives in the list's pending changes until it is saved, and closing the
// window in any way drops whatever was not saved.
#include <QDialog>

#include "masterdata/trees/code_tree.h"
#include "masterdata/trees/tree_family.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace masterdata {

class TreeListBase;

class TreeEditBase : public QDialog {
  Q_OBJECT
 public:
  TreeEditBase(const TreeFamily& family, QWidget* parent);
  void set_list(TreeListBase* list) { list_ = list; }

  QLineEdit* Edit1;     // parent part, read-only
  QLabel* Label4;       // "----"
  QLineEdit* Edit2;     // own item
  QLineEdit* DBEdit1;   // name
  QLineEdit* DBEdit2;   // remark
  QLineEdit* DBEdit3;   // pinyin (categories with markers only)
  QPushButton* BitBtn1;  // 前一个
  QPushButton* BitBtn2;  // 后一个
  QPushButton* BitBtn3;  // 新增
  QPushButton* BitBtn4;  // 确认
  QPushButton* BitBtn5;  // 取消

  void FormShow();
  // Prepares the window for the current mode.
  void data_init();
  tree::SplitCode seperate_item(const QString& code) const;
  // Puts a new row into the list's dataset under `parent`.
  void appendrecord(const QString& parent);
  // Checks and writes; true when written or when there was nothing to write.
  bool savedata();
  // True when no row lies below the code.
  bool f_dqxx(const QString& code);

  void previousClick();
  void nextClick();
  void addClick();
  void okClick();
  void cancelClick();

  int mode() const { return mode_; }
  int edited_row() const { return row_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  bool isNewRow() const;
  bool changed() const;
  void move(int step);
  const TreeFamily& family_;
  TreeListBase* list_ = nullptr;
  int mode_ = tree::Edit;
  QString parentPart_;
  QString loadedItem_;
  int w_ = 2;
  int row_ = -1;
  bool loading_ = false;
};

}  // namespace masterdata
