#pragma once
// The customer follow-up register, kept apart from the partners: the customer
// list (客户跟踪), one customer's contacts (跟踪客户记录), a new customer, a
// new contact found by name, and the customer categories.
#include <QDialog>
#include <QString>

#include "platform/db/dataset.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QToolButton;
namespace ui {
class DateEdit;
class Grid;
}  // namespace ui

namespace customers {
// Captions of the register's plain message boxes.
extern const QString kCaption;        // "提示　..."
extern const QString kDeleteCaption;  // "删除记录..."
// Shows a plain message with the caption "提示　...".
void tell(const QString& text);
// An address that may be handed to the mail program: one '@', no blanks and
// nothing that would add headers or recipients to a mailto: URL.
bool plain_mail_address(const QString& address);
// Fixed lists offered by the windows.
QStringList call_lengths();
QStringList typical_results();
QStringList titles();
QStringList trades();
QStringList states();
QStringList relations();
// The region names (second column of dqbm), for the 地区 lists.
QStringList region_names();
}  // namespace customers

// 客户跟踪: search, export to a workbook, delete; opens the follow-up window.
class TFclient_track : public QDialog {
  Q_OBJECT
 public:
  explicit TFclient_track(QWidget* parent = nullptr);

  QPushButton* BitBtn1;  // 新增客户
  QPushButton* BitBtn2;  // 跟踪客户
  QPushButton* BitBtn3;  // 删除客户
  QPushButton* BitBtn4;  // 导出EXCEL
  QPushButton* BitBtn5;  // 退出
  QCheckBox* CheckBox1;    // the date condition on
  QComboBox* ComboBox1;    // 回访日期 / 最近联系日期 / 已联系 / 未联系
  QDateEdit* DateTimePicker1;  // 从
  QDateEdit* DateTimePicker2;  // 到
  QLineEdit* Edit1;        // 客户分类
  QPushButton* Button1;    // >>>
  QComboBox* ComboBox2;    // 客户关系
  QComboBox* ComboBox3;    // 地区
  QLineEdit* Edit2;        // 客户名称
  QLineEdit* Edit3;        // 电话
  QComboBox* ComboBox4;    // 状态
  QLineEdit* Edit4;        // 客户意向产品 (hidden)
  QPushButton* BitBtn6;    // 查找
  ui::Grid* DBGrid1;
  QLabel* Label1;          // the count
  db::Dataset ADOQuery1;

  // What 跟踪客户 hands to the follow-up window.
  struct Handover {
    QString custID, nameshort, followstep, namefull, keyman, add1, tel, fax, email;
  } handover;

  void FormShow();
  void find();
  // Runs the last search again (after a change elsewhere).
  void refresh();
  bool loaded() const { return loaded_; }
  void track();
  void add_customer();
  void delete_customer();
  void export_click();
  // Writes the grid, titles first, to an .xlsx file; false with a reason.
  bool export_to(const QString& path, QString* error);
  void choose_category();
  int current_row() const;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QString sql_;
  QVariantList values_;
  bool loaded_ = false;
};

// 跟踪客户记录: the contacts of the customer handed over by the list.
class TFcus_track : public QDialog {
  Q_OBJECT
 public:
  explicit TFcus_track(QWidget* parent = nullptr);

  QPushButton* BitBtn1;  // 保存记录
  QPushButton* BitBtn2;  // 取消重填
  QPushButton* BitBtn3;  // 删除客户 (the chosen contact record)
  QPushButton* BitBtn4;  // 给此客户发EMAIL
  QPushButton* BitBtn5;  // 退出
  QLineEdit* Edit1;  // 客  户
  QLineEdit* Edit2;  // 联系人
  QLineEdit* Edit3;  // 电  话
  QLineEdit* Edit4;  // 手  机
  QLineEdit* Edit5;  // 传  真
  QLineEdit* Edit6;  // e-mail
  QTextEdit* Memo1;  // 联系记录
  QComboBox* ComboBox1;  // 联系结果
  QPushButton* Button1;  // <<
  QComboBox* ComboBox2;  // typical results
  QComboBox* ComboBox3;  // 通话时长 (分钟)
  ui::DateEdit* Edit7;   // 下次回访日期
  QToolButton* DateButton;  // its calendar
  QTabWidget* PageControl1;
  ui::Grid* DBGrid1;       // 联系历史记录
  QDateEdit* DateTimePicker2;  // 具体内容: 联系日期
  QLineEdit* Edit8;            // 时间
  QLineEdit* Edit9;            // 联 系 人
  QComboBox* ComboBox4;        // 通话时长
  QLineEdit* Edit10;           // 联系结果
  QTextEdit* Memo2;            // 联系内容
  QPushButton* Button2;        // 保存<<
  db::Dataset ADOQuery1;       // the contacts

  QString custID;  // the customer, from the hand-over

  void FormShow();
  void save_record();
  void clear_entry();
  void copy_result();
  void show_detail();
  void save_detail();
  void delete_record();
  // The mailto: URL opened for the customer; empty when the address is not plain.
  QString mail_url() const;
  void send_mail();
  void pick_date();

 protected:
  void showEvent(QShowEvent* e) override;
};

// 增加客户信息
class TFnewcustomer : public QDialog {
  Q_OBJECT
 public:
  explicit TFnewcustomer(QWidget* parent = nullptr);

  QPushButton* BitBtn1;  // 保存
  QPushButton* BitBtn2;  // 取消
  QPushButton* BitBtn3;  // 退出
  QLineEdit* Edit1;   // 客户全称
  QLineEdit* Edit2;   // 简称
  QLineEdit* Edit3;   // 负责人
  QComboBox* ComboBox1;  // 职务
  QLineEdit* Edit4;   // 电话
  QLineEdit* Edit5;   // 手机
  QLineEdit* Edit6;   // 传真
  QLineEdit* Edit7;   // 邮编
  QLineEdit* Edit8;   // e-mail
  QLineEdit* Edit9;   // 网址
  QLineEdit* Edit10;  // 地址
  QComboBox* ComboBox2;  // 地区
  QComboBox* ComboBox3;  // 行业
  QLineEdit* Edit11;  // 客户意向产品 (hidden)
  QTextEdit* Memo1;   // 客户简介
  QLineEdit* Edit12;  // 客户分类
  QPushButton* Button1;  // >>>
  QComboBox* ComboBox4;  // 客户关系
  QComboBox* ComboBox5;  // 交易状态
  QLineEdit* Edit13;  // 建档人员 (disabled)
  QDateEdit* DateTimePicker1;  // 新建日期

  void FormShow();
  // 保存: false (after saying why) when refused or failed.
  bool save();
  void clear_boxes();
  void choose_category();

 protected:
  void showEvent(QShowEvent* e) override;
};

// 添加客户联系记录: finds a customer by name and records one contact.
class TFnewcontact : public QDialog {
  Q_OBJECT
 public:
  explicit TFnewcontact(QWidget* parent = nullptr);

  QLineEdit* Edit1;       // 客户查找
  QPushButton* Button1;   // 搜索>>
  QPushButton* Button2;   // 添加新客户
  QComboBox* ComboBox1;   // 客户全称 (the customers found)
  QLineEdit* Edit2;       // 联 系 人
  QLineEdit* Edit3;       // 电    话
  QLineEdit* Edit4;       // 传    真
  QLineEdit* Edit5;       // 手    机
  QLineEdit* Edit6;       // 邮箱地址
  QTextEdit* Memo1;       // 联系记录
  QComboBox* ComboBox2;   // 联系结果
  QPushButton* Button3;   // <<
  QComboBox* ComboBox3;   // typical results
  QComboBox* ComboBox4;   // 通话时长
  QPushButton* BitBtn1;   // 保存

  void FormShow();
  void search();
  void choose(int index);
  bool save();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QString custID_, nameshort_;
  bool recorded_ = false;  // one contact per showing
};

// 客户分类: keeps the categories and hands one back to its opener.
class TFkhfl : public QDialog {
  Q_OBJECT
 public:
  explicit TFkhfl(QWidget* parent = nullptr);

  QLineEdit* Edit1;  // 编码
  QLineEdit* Edit2;  // 名称
  QPushButton* BitBtn1;  // 保存 (add)
  QPushButton* BitBtn2;  // 修改
  QPushButton* BitBtn3;  // 删除
  QPushButton* BitBtn4;  // 退出
  QPushButton* BitBtn5;  // 确定
  QLabel* Label3;        // the opener: "1" the customer list, "2" the new-customer window
  ui::Grid* DBGrid1;
  db::Dataset ADOQuery1;

  void FormShow();
  void copy_row();
  bool add();
  bool modify();
  void remove();
  void confirm();
  int current_row() const;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  bool check(const QString& code, const QString& name, const QString& ownCode);
};
