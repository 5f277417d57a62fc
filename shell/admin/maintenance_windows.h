#pragma once
// The maintenance windows of the account set: 帐套清空 (Txtcj), 数据清理
// (Tsjql) and the operation-log viewer 上机日志 (Tsjlog with its condition
// window Tsjlog1).
#include <QDialog>
#include <QList>

#include "platform/db/dataset.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTableView;

namespace ui {
class DateEdit;
}

class Txtcj : public QDialog {
  Q_OBJECT
 public:
  explicit Txtcj(QWidget* parent = nullptr);
  QCheckBox* CheckBox1;  // 清除期初数据
  QPushButton* Button1;  // 确定
  QPushButton* Button2;  // 返回
  void Button1Click();
};

class Tsjql : public QDialog {
  Q_OBJECT
 public:
  explicit Tsjql(QWidget* parent = nullptr);
  ui::DateEdit* DateEdit1;  // 开始日期
  ui::DateEdit* DateEdit2;  // 结束日期
  QList<QCheckBox*> boxes;  // one per kind, in the order of the clean-up
  QPushButton* Button1;     // 确认
  QPushButton* Button2;     // 返回
  void FormShow();
  void Button1Click();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
};

class Tsjlog : public QDialog {
  Q_OBJECT
 public:
  explicit Tsjlog(QWidget* parent = nullptr);
  QTableView* dxDBGrid1;
  QPushButton* Button1;  // 过滤
  QPushButton* Button2;  // 删除
  QPushButton* Button3;  // 打印
  QPushButton* Button4;  // 返回
  db::Dataset ADOQuery1;  // the lines shown
  // The filter the list shows (the whole log when empty).
  struct Condition {
    QString czy;  // empty: every operator
    QDate from, to;
  };
  Condition condition;
  void FormShow();
  void reopen();
  void Button1Click();
  void Button2Click();
  void Button3Click();

 protected:
  void showEvent(QShowEvent* e) override;
};

class Tsjlog1 : public QDialog {
  Q_OBJECT
 public:
  Tsjlog1(Tsjlog* list, QWidget* parent = nullptr);
  QComboBox* ComboBox1;     // 操作员姓名
  ui::DateEdit* DateEdit1;  // 日期范围: from
  ui::DateEdit* DateEdit2;  // to
  QPushButton* Button1;     // 确定
  QPushButton* Button2;     // 取消
  void FormShow();
  void Button1Click();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  Tsjlog* list_;
  int mode_ = 1;
};

namespace shell {
// Registers the maintenance windows by class name.
void register_maintenance_windows();
// The log lines matching a condition, newest first (the end day included).
QString sjlog_condition_sql(const Tsjlog::Condition& c, QVariantList& values);
}  // namespace shell
