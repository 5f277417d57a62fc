#pragma once
// What the money documents share on the document frame: the amount boxes,
// the exit question "单据是否保存。   " asked while a new document holds
// something (saving then behind the books-opened guard), and a refused
// check shown with the focus on its field.
#include "payments/voucher_save.h"
#include "shell/frame/doc_window.h"

class QLabel;

namespace ui {
class NumberEdit;
}

namespace payments {

class MoneyWindow : public shell::DocWindow {
  Q_OBJECT
 public:
  MoneyWindow(const shell::DocSpec& spec, QWidget* parent);
  // A window of several kinds (the kind from para1 at each show).
  MoneyWindow(const QList<const shell::DocSpec*>& kinds, QWidget* parent);

  bool exit_window() override;
  // 保存: a new document, behind the books-opened guard; a blank one follows.
  void save_button();

 protected:
  // An amount box: at most two decimals shown, a negative allowed.
  ui::NumberEdit* amount_edit(const char* name);
  // The window's big title (Label1) above the header fields.
  QLabel* add_title(const QString& text);
  // Shows the refusal and puts the focus on its field; false when refused.
  bool accept_check(const std::optional<CheckFailure>& refused);
  // A save's answer: a refusal or a database error is shown; false then.
  bool accept_save(const SaveResult& saved);
  // The control of a checked field beyond the frame's (the amounts).
  virtual QWidget* field_control(const QString& field) const { return header_control(field); }
  // The header as the window shows it, by lower-case column name.
  QVariantMap header_on_screen() const;
  // The field a new document starts at.
  virtual QWidget* first_field() const = 0;
  // Saving a document that was changed after it was saved (重选单据); false
  // when there is nothing of the kind.
  virtual bool save_changed() { return false; }
  virtual bool changed_after_save() const { return false; }
};

}  // namespace payments
