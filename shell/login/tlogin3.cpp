/*
 * Creates an account set from a typed code and name and opens it on account_db(). refuseCode()
 * checks the code when focus leaves its box and again when the button is pressed. BitBtn1Click()
 * then works in a fixed order: registry present, code unused, old files removed, set created, set
 * opened. Wrong input or a code already taken keeps the page open for another try; a failure in
 * the registry, creation or opening closes it with reject().
 */
#include "shell/login/tlogin3.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/login/account_sets.h"
#include "shell/login/widgets.h"
#include "shell/guard.h"

Tlogin3::Tlogin3(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tlogin3"));
  setWindowTitle(QStringLiteral("登录向导"));
  setFixedSize(401, 299);

  dxEdit1 = new QLineEdit(this);
  dxEdit1->setObjectName(QStringLiteral("dxEdit1"));
  dxEdit1->setMaxLength(20);
  dxEdit2 = new QLineEdit(this);
  dxEdit2->setObjectName(QStringLiteral("dxEdit2"));
  // The limit counts GBK bytes, not characters: a Chinese character takes two, so 50 bytes hold 25
  // of them or 50 ASCII letters.
  shell::limit_gbk_bytes(dxEdit2, 50);
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("下一步>"), true);
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("创建帐套："), this));
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("帐套代码："), this), 0, 0);
  grid->addWidget(dxEdit1, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("帐套名称："), this), 1, 0);
  grid->addWidget(dxEdit2, 1, 1);
  layout->addLayout(grid);
  layout->addWidget(new QLabel(QStringLiteral("帐套代码不能用汉字，并且第一位不能用数字"), this));
  layout->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  layout->addLayout(buttons);

  // textEdited fires for the user's typing but not for setText(), so the replacement below does
  // not call this handler again.
  connect(dxEdit1, &QLineEdit::textEdited, this, [this](const QString& t) {
    const QString upper = t.toUpper();
    if (upper == t) return;
    // setText() moves the cursor to the end. Typing b between A and C gives "AbC" with the cursor
    // at 2; putting it back lets typing continue before the C.
    const int pos = dxEdit1->cursorPosition();
    dxEdit1->setText(upper);
    dxEdit1->setCursorPosition(pos);
  });
  dxEdit1->installEventFilter(this);
  dxEdit2->installEventFilter(this);
  connect(BitBtn1, &QPushButton::clicked, this, &Tlogin3::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &Tlogin3::BitBtn2Click);
}

void Tlogin3::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void Tlogin3::FormShow() { dxEdit1->setFocus(); }

// Enter walks from code to name to button. Returning true consumes the key, which would otherwise
// reach the dialog and press the default button before the name is filled in.
bool Tlogin3::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (o == dxEdit1) {
        dxEdit2->setFocus();
        return true;
      }
      if (o == dxEdit2) {
        BitBtn1->setFocus();
        return true;
      }
    }
  } else if (e->type() == QEvent::FocusOut && o == dxEdit1) {
    // Leaving the field for another one, not the window losing focus.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
    // The popup reason covers the box's own context menu, which takes the focus without the user
    // leaving the field.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) dxEdit1Exit();
  }
  // The focus event is passed on, as the edit needs it for its own handling, such as hiding the
  // cursor.
  return QDialog::eventFilter(o, e);
}

// Returns true after telling the user and emptying the box. Only a leading digit or a forbidden
// character is refused here; any other result returns false, so BitBtn1Click() tests for an empty
// code itself.
bool Tlogin3::refuseCode(const QString& code) {
  const shell::CodeProblem p = shell::check_set_code(code);
  if (p != shell::CodeProblem::LeadingDigit && p != shell::CodeProblem::NotAllowed) return false;
  show_info(shell::code_problem_message(p));
  dxEdit1->clear();
  dxEdit1->setFocus();
  return true;
}

void Tlogin3::dxEdit1Exit() {
  // The message box and setFocus() in refuseCode() can move the focus while a check is running;
  // without the flag that could start a second check and a second message.
  if (checking_) return;
  checking_ = true;
  refuseCode(shell::normalized_set_code(dxEdit1->text()));
  checking_ = false;
}

void Tlogin3::BitBtn1Click() {
  // The normalized code is used for every later step, so the check, the registry lookup and the
  // creation all see the same string.
  const QString code = shell::normalized_set_code(dxEdit1->text());
  const QString name = dxEdit2->text().trimmed();
  if (code.isEmpty()) {
    show_info(QStringLiteral("请输入帐套代号。   "));
    dxEdit1->setFocus();
    return;
  }
  if (name.isEmpty()) {
    show_info(QStringLiteral("请输入帐套名称。   "));
    dxEdit2->setFocus();
    return;
  }
  // The code becomes a file or database name: the whole of it is checked
  // before anything is touched.
  checking_ = true;
  const bool refused = refuseCode(code);
  checking_ = false;
  if (refused) return;

  db::Connection& master = master_db();
  const QString failed = QStringLiteral("建立帐套出现错误，请重新输入一个新的帐套代码再试。   ");
  try {
    // Thrown so that a missing registry takes the same path as a database error: one message, then
    // the page closes.
    if (!shell::ensure_registry(master)) throw db::DbError(QStringLiteral("no registry"));
    if (shell::set_code_registered(master, code)) {
      show_info(QStringLiteral("帐套代码已经使用。   "));
      return;
    }
  } catch (const db::DbError& e) {
    show_info(shell::with_cause(failed, e));
    reject();
    return;
  }
  // Must stay after the registration check: only a code found unregistered gets here, whereas
  // earlier it would be aimed at the files of a set in use.
  shell::remove_set_files(master, code);
  // The result is the new id or a status: 7 goes on to opening the set, 0 means the code was taken
  // and keeps the page open, and -1 reports failure and closes it.
  const int id = shell::create_account_set(master, code, name);
  if (id == 0) {
    // Another workstation registered the code meanwhile: the set is its own.
    show_info(QStringLiteral("帐套代码已经使用。   "));
    return;
  }
  if (id < 0) {
    show_info(failed);
    reject();
    return;
  }
  // The set has already been created here. Rejecting does not undo that, and Tlogin1 reads its
  // list again however this page closes.
  if (!shell::open_account_set(account_db(), master, code)) {
    show_info(QStringLiteral("数据库连接失败!!!"));
    reject();
    return;
  }
  dxEdit1->clear();
  dxEdit2->clear();
  show_info(QStringLiteral("成功完成！   "));
  accept();
}

// Cancelling has nothing to undo, since creation runs entirely inside BitBtn1Click().
void Tlogin3::BitBtn2Click() { reject(); }
