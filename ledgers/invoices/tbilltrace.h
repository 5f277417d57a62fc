#pragma once
// The invoice records of one sales document:
//  - Tbilltracelist "开票查询": read only, opened from 销售开票查询;
//  - Tbilltrace "开票记录": records added (Tbilltraceadd "开票"), viewed and
//    edited (Tbilltraceupdate "商品开票查看") and deleted; opened by the partner
//    ledger and the sales documents of one goods item (show_bill_invoices),
//    which read the bill's kpje again afterwards.
// Every change is one transaction of invoice_records.h.
#include <QDateTime>
#include <QDialog>

#include "ledgers/invoices/invoice_records.h"
#include "platform/db/dataset.h"
#include "views/doclist.h"

class QLineEdit;
class QPushButton;
namespace ui {
class Grid;
}

namespace ledgers {

// The kind name of the header field "单据类型:"; the number for other kinds.
QString invoice_kind_name(const QString& djlx);

// The two record lists: three header fields over the records of the
// document, ordered by amount.
class InvoiceRecordList : public views::DocListBase {
  Q_OBJECT
 public:
  QLineEdit* Edit1;  // 单据日期:
  QLineEdit* Edit2;  // 单据编号:
  QLineEdit* Edit3;  // 单据类型:

  // Stores the document for the next showing (date as shown, number, kind as
  // text, id).
  bool set_values(const QString& date, const QString& djbh, const QString& djlx, qint64 id);
  void FormShow();
  qint64 document_id() const { return id_; }

 protected:
  InvoiceRecordList(const QString& name, const QString& caption, const QVector<views::DocListColumn>& columns,
                    QWidget* parent);
  void showEvent(QShowEvent* e) override;
  void grid_enter() override {}
  void clear_values();
  QString date_, djbh_, djlx_;
  qint64 id_ = 0;
};

}  // namespace ledgers

class Tbilltracelist : public ledgers::InvoiceRecordList {
  Q_OBJECT
 public:
  explicit Tbilltracelist(QWidget* parent = nullptr);
  QPushButton* Button1;  // 退出

 protected:
  void done(int r) override;
};

class Tbilltrace : public ledgers::InvoiceRecordList {
  Q_OBJECT
 public:
  explicit Tbilltrace(QWidget* parent = nullptr);
  QPushButton* Button1;  // 退出
  QPushButton* Button2;  // 删除
  QPushButton* Button3;  // 增加

  void addClick();     // 增加
  void deleteClick();  // 删除
  void editClick();    // double click on a record

 protected:
  void grid_enter() override { editClick(); }
  void done(int r) override;

 private:
  // The current record as the list read it: 删除 and the edit act on it alone.
  ledgers::InvoiceRecord shown_record() const;
};

namespace ledgers {

// The goods lines of one invoice in an editable grid.
class InvoiceLinesDialog : public QDialog {
  Q_OBJECT
 public:
  ui::Grid* dxDBGrid1;
  db::Dataset lines;
  QPushButton* BitBtn1;  // 确定
  QPushButton* BitBtn2;  // 取消

  struct Column {
    const char* field;
    const char* caption;
    bool editable;
  };

 protected:
  InvoiceLinesDialog(const QString& name, const QString& caption, const QVector<Column>& columns, QWidget* parent);
  void fill(const QList<QVariantMap>& rows);
  QList<QVariantMap> rows() const;
};

}  // namespace ledgers

class Tbilltraceadd : public ledgers::InvoiceLinesDialog {
  Q_OBJECT
 public:
  explicit Tbilltraceadd(QWidget* parent = nullptr);
  QPushButton* BitBtn3;  // 按销售金额开

  bool set_values(const QString& date, const QString& djbh, const QString& djlx, qint64 id);
  void FormShow();
  void wholeClick();  // 按销售金额开
  // 确定: records the invoice; false when the database refused it.
  bool okClick();
  qint64 recorded_id() const { return recorded_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QString djlx_;
  qint64 id_ = 0;
  QDateTime opened_;
  qint64 recorded_ = 0;
};

class Tbilltraceupdate : public ledgers::InvoiceLinesDialog {
  Q_OBJECT
 public:
  explicit Tbilltraceupdate(QWidget* parent = nullptr);
  // The record as the list showed it: its id (as text), its bill and its
  // recording time. The window shows and writes only that record; one that
  // took its id since shows no lines and takes nothing.
  bool set_values(const QString& record_id, qint64 prindx_id, const QString& checktime);
  void FormShow();
  // 确定: writes the edited lines; false when nothing was written.
  bool okClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  ledgers::InvoiceRecord record_;
};
