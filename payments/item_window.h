#pragma once
// The windows of item-line documents on the money frame: Tfyzc ("费用收入":
// expenses, kind 21, and other income, 22, on an account) and Tyfys ("应付应收":
// payable and receivable increases and decreases, 24 to 27, on a partner).
// The kind comes from para1; captions, items and line table follow its row.
#include "payments/item_docs.h"
#include "payments/money_window.h"

class QLabel;
class QPushButton;
namespace ui {
class ButtonEdit;
class Grid;
}  // namespace ui

namespace payments {

class ItemDocWindow : public MoneyWindow {
  Q_OBJECT
 public:
  ItemDocWindow(const QList<const shell::DocSpec*>& specs, const QList<ItemDocKind>& kinds, QWidget* parent);

  const ItemDocKind& kind() const { return *kind_; }

  db::Dataset ADOQuery2;  // the lines
  shell::ItemLines* lines;
  ui::Grid* DBGridEh1;
  QLabel* Label1;        // the kind's title
  QPushButton* BitBtn1;  // 打印
  QPushButton* BitBtn2;  // 保存单据(&A)
  QPushButton* BitBtn3;  // 退出(&Q)
  QPushButton* BitBtn4;  // 前一张
  QPushButton* BitBtn5;  // 后一张
  QPushButton* BitBtn6;  // 红冲

  // The document as the window holds it (lines in screen order).
  ItemDoc doc_on_screen() const;
  bool save_check() override;
  bool save_data() override;

 protected:
  void kind_chosen() override;
  void new_lines() override;
  void load_lines(qint64 id) override;
  db::Dataset& print_lines() override { return ADOQuery2; }
  QTableView* print_view() override;
  void on_close() override;
  void reverse_document() override;
  bool lines_entered() const override;
  QWidget* field_control(const QString& field) const override;
  // The label beside a header field.
  QLabel* label_of(QWidget* field) const;

 private:
  const QList<ItemDocKind>& kinds_;
  const ItemDocKind* kind_;
};

}  // namespace payments

class Tfyzc : public payments::ItemDocWindow {
  Q_OBJECT
 public:
  explicit Tfyzc(QWidget* parent = nullptr);

  ui::ButtonEdit* dxButtonEdit1 = nullptr;  // account xjyhbm
  ui::ButtonEdit* dxButtonEdit2 = nullptr;  // 部  门 bmbm
  ui::ButtonEdit* dxButtonEdit3 = nullptr;  // 经手人 jsr
  ui::ButtonEdit* dxButtonEdit4 = nullptr;  // 项目 project_bm
  ui::ButtonEdit* dxButtonEdit5 = nullptr;  // 往来单位 dwbm

  shell::PrintVars print_vars() override;

 protected:
  void kind_chosen() override;
  bool has_content() const override;
  QWidget* first_field() const override;
  void on_close() override;
};

class Tyfys : public payments::ItemDocWindow {
  Q_OBJECT
 public:
  explicit Tyfys(QWidget* parent = nullptr);

  ui::ButtonEdit* dxButtonEdit1 = nullptr;  // 往来单位 dwbm
  ui::ButtonEdit* dxButtonEdit2 = nullptr;  // 部门 bmbm
  ui::ButtonEdit* dxButtonEdit3 = nullptr;  // 经手人 jsr
  QPushButton* SpeedButton1;      // 往来单位详情

  shell::PrintVars print_vars() override;
  void SpeedButton1Click();

 protected:
  bool has_content() const override;
  QWidget* first_field() const override;
};
