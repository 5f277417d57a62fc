#pragma once
// "单据引用": the three pickers through which a document takes its lines from
// an earlier one of the same partner.
//  - Tddyy: open orders (prindxdd, wcbz 0) of kind para1 ("1" purchase,
//    "2" sales) and partner para2.
//  - Tdjyy: posted receipts ("1") or sales bills ("4") of partner para2,
//    neither reversed, drafts nor pending, dated within the two date boxes
//    (kept between uses; login_date - 30 days to login_date at first).
//  - Twtfhyy: consignment dispatches ("28") of partner para2, with the same
//    exclusions as Tdjyy but no dates.
// Rows come in id order, followed by blank filler rows (id 0). A choice of a
// real row answers result_flag 2, open_id and result1 (djbh); a filler row,
// 取消 or closing answers 0. 查看单据 shows the document in its own window
// (open_mode 2) while the picker stays.
//
// Callers do not show these by hand: pick_source() (shell/dialogs/pick_source.h).
#include <QDialog>
#include <QVector>

#include "platform/db/dataset.h"
#include "platform/db/datasetmodel.h"

class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace ui {
class DateEdit;
class Grid;
}  // namespace ui

// What the three pickers share: the read-only list with its filler rows, the
// choice and the view of a row's document.
class SourcePicker : public QDialog {
  Q_OBJECT
 public:
  ui::Grid* DBGrid1;
  QPushButton* BitBtn1;  // 确定
  QPushButton* BitBtn2;  // 取消
  QPushButton* BitBtn3;  // 查看单据; null where the picker has none
  db::Dataset ADOQuery1;

  void BitBtn1Click();
  void BitBtn3Click();
  int current_row() const;
  void select_row(int row);

 protected:
  SourcePicker(const QString& name, int fillers, bool view, const QVector<db::DatasetModel::Column>& columns,
               QWidget* parent);
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

  // Reads the candidates of kind_ and dwbm_.
  virtual void open_list() = 0;
  // The window that shows a document of kind_ (empty: none), and what it
  // reads besides open_mode and open_id.
  virtual QString view_window() const { return {}; }
  virtual void set_view_parameters() {}
  // Loads the rows and appends the filler rows; a database error shows its
  // message and leaves only the filler rows.
  void load(const QString& sql, const QVariantList& values);

  QVBoxLayout* layout_;
  QString kind_, dwbm_;

 private:
  int fillers_;
};

class Tddyy : public SourcePicker {
  Q_OBJECT
 public:
  explicit Tddyy(QWidget* parent = nullptr);
  // The list's statement; values: partner, kind.
  static QString list_sql();

 protected:
  void open_list() override;
  QString view_window() const override;
};

class Tdjyy : public SourcePicker {
  Q_OBJECT
 public:
  explicit Tdjyy(QWidget* parent = nullptr);
  // The list's statement; values: partner, kind, first day, the day after
  // the last.
  static QString list_sql();
  ui::DateEdit* DateEdit1;      // 开始日期
  ui::DateEdit* DateEdit2;      // 结束日期
  QToolButton* SpeedButton1;    // search
  void SpeedButton1Click();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void open_list() override;
  QString view_window() const override;
  void set_view_parameters() override;

 private:
  // Puts a date box's default back when it holds no valid date.
  void default_date(ui::DateEdit* edit);
};

class Twtfhyy : public SourcePicker {
  Q_OBJECT
 public:
  explicit Twtfhyy(QWidget* parent = nullptr);
  // The list's statement; values: partner, kind.
  static QString list_sql();

 protected:
  void open_list() override;
};
