#pragma once
// A header field of a document window that takes its code from a master
// picker: the box shows the name, the window stores the code.
//  - button, F4, Alt+Down or a double click: para1 := the trimmed text, then
//    the picker (opened by its class name);
//  - Enter: the text is looked up by code, then by name, else the picker opens;
//    the focus moves on whether or not anything was chosen;
//  - leaving the box after typing without confirming (by Tab, a click
//    elsewhere, the program: not by going to another program or into the
//    box's menu, ui::ButtonEdit::left): the text and the code are cleared
//    and, unless the text was blank, the code held before comes back with
//    its name.
// A choice stores the code through the window's callback, emits chosen() and
// moves the focus on.
#include <QObject>
#include <QString>

#include <functional>

#include "platform/ui/buttonedit.h"

namespace shell {

// Where a picker answers.
enum class PickerSlot { Result, Partner, Warehouse };

struct PickerUse {
  QString kind;    // lookup_code_name kind: "wldw", "ckbm", ...
  QString picker;  // class name of the picker window
  PickerSlot slot = PickerSlot::Result;
};

class PickerField : public QObject {
  Q_OBJECT
 public:
  PickerField(ui::ButtonEdit* edit, PickerUse use, QObject* parent = nullptr);

  ui::ButtonEdit* edit() const { return edit_; }
  const PickerUse& use() const { return use_; }
  QString code() const { return code_; }
  QString name() const { return edit_->text(); }

  // Shows a stored code: its name when found, else an empty box.
  void show_code(const QString& code);
  void set(const QString& code, const QString& name);
  void clear();

  // Only while this answers true does the field open pickers or look up.
  std::function<bool()> may_edit;
  // Stores the chosen code (and name) in the document.
  std::function<void(const QString& code, const QString& name)> store;
  // Where the focus goes after a choice (nullptr: stays).
  std::function<QWidget*()> next_focus;
  // Enter when the lookup failed; by default the picker opens.
  std::function<void()> enter_fallback;

  // The user's three ways in.
  bool click();   // true when something was chosen
  bool enter();
  void leave();

 signals:
  void chosen();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void take(const QString& code, const QString& name);
  void move_on();
  ui::ButtonEdit* edit_;
  PickerUse use_;
  QString code_;
  bool typed_ = false;
  bool busy_ = false;
};

}  // namespace shell
