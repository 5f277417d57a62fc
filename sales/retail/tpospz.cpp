/*
 * Edits one operator's counter settings, held as a single xtpz row in ds_ while the dialog is
 * open. Showing the dialog makes sure the row exists and loads it; check boxes and digit counts
 * are copied into ds_ only on saving, while the three default codes are written there as soon as
 * they are picked or emptied. Those boxes display names, and the codes behind them live only in
 * ds_. Saving writes the row in one transaction, and closing the dialog clears it.
 */
#include "sales/retail/tpospz.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/db/values.h"
#include "sales/retail/counter_row.h"
#include "sales/retail/tpossetting.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/engine/lookups.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "shell/guard.h"

namespace {

// Ties a code box to its xtpz column, its label, the kind its lookups use and the registered name
// of the window that picks from a list.
struct CodeBoxInfo {
  const char* column;
  const char* caption;
  const char* lookup;  // kind for lookup_code_name
  const char* picker;
};

// Indexed by CodeBox, so the rows must stay in the order partner, warehouse, account; the
// constructor's arrays and next[] in set_code rely on the same order.
const CodeBoxInfo kCodeBoxes[] = {
    {"DWBM", "默认供货单位", "wldw", "Twldwbmcx"},
    {"CKBM", "默认供货仓库", "ckbm", "Tckbmcx"},
    {"ZHBM", "默认收款账户", "xjyhbm", "Txjyhbmcx"},
};

const QString kSaveFailed = QStringLiteral("保存出错！   ");

QString column(Tpospz::CodeBox box) { return QString::fromLatin1(kCodeBoxes[box].column); }

// The name of a stored code; empty when the code is empty or names nothing.
QString name_of(Tpospz::CodeBox box, const QString& code) {
  if (code.isEmpty()) return QString();
  // lookup_code_name leaves the name in the shared result2, which is read at once, before another
  // lookup can replace it.
  return lookup_code_name(QString::fromLatin1(kCodeBoxes[box].lookup), code, QStringLiteral("bm"))
             ? result2
             : QString();
}

QSpinBox* make_digits(QWidget* parent, const QString& name) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  // A spin box clamps what it is given, so a stored 12 would show as 10 and be saved as 10.
  s->setRange(0, 10);
  return s;
}

QCheckBox* make_right(QWidget* parent, const QString& name, const QString& caption) {
  auto* b = new QCheckBox(caption, parent);
  b->setObjectName(name);
  return b;
}

}  // namespace

Tpospz::Tpospz(QWidget* parent) : QDialog(parent), ds_(new db::Dataset(this)) {
  setObjectName(QStringLiteral("Tpospz"));
  setWindowTitle(QStringLiteral("POS配置"));

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  auto* options = new QWidget(PageControl1);
  options->setObjectName(QStringLiteral("TabSheet1"));
  auto* weighed = new QWidget(PageControl1);
  weighed->setObjectName(QStringLiteral("TabSheet2"));
  PageControl1->addTab(options, QStringLiteral("配置选项"));
  PageControl1->addTab(weighed, QStringLiteral("称重码"));

  // 配置选项: the three defaults, the six rights, the device settings.
  auto* codes = new QGridLayout;
  // Pointers to the members themselves, so one loop can create the three boxes and still fill the
  // named fields.
  QLineEdit** edits[] = {&DWBM, &CKBM, &ZHBM};
  QToolButton** buttons[] = {&DWBMButton, &CKBMButton, &ZHBMButton};
  for (int i = 0; i < 3; ++i) {
    const CodeBox box = CodeBox(i);
    auto* e = new QLineEdit(options);
    e->setObjectName(column(box));
    e->setMinimumWidth(220);  // partner names run to 30 characters
    // Enter, double click and loss of focus on the box are handled in eventFilter.
    e->installEventFilter(this);
    auto* b = new QToolButton(options);
    b->setObjectName(column(box) + QStringLiteral("Button"));
    b->setText(QStringLiteral("…"));
    // Keyboard users reach the picker with Enter; Tab goes from box to box.
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QToolButton::clicked, this, [this, box] { code_pick(box); });
    *edits[i] = e;
    *buttons[i] = b;
    codes->addWidget(new QLabel(QString::fromUtf8(kCodeBoxes[i].caption), options), i, 0);
    codes->addWidget(e, i, 1);
    codes->addWidget(b, i, 2);
  }
  codes->setColumnStretch(1, 1);

  XGRQ = make_right(options, QStringLiteral("XGRQ"), QStringLiteral("允许修改日期"));
  XGDW = make_right(options, QStringLiteral("XGDW"), QStringLiteral("允许修改购货单位"));
  XGCK = make_right(options, QStringLiteral("XGCK"), QStringLiteral("允许修改仓库"));
  XGZH = make_right(options, QStringLiteral("XGZH"), QStringLiteral("允许修改账户"));
  XGZK = make_right(options, QStringLiteral("XGZK"), QStringLiteral("允许修改折扣"));
  JRBBJ = make_right(options, QStringLiteral("JRBBJ"), QStringLiteral("允许进入表编辑"));
  auto* rights = new QGridLayout;
  QCheckBox* const order[] = {XGRQ, XGDW, XGCK, XGZH, XGZK, JRBBJ};
  // Fills two columns row by row: index 3, XGZH, lands in row 1, column 1.
  for (int i = 0; i < 6; ++i) rights->addWidget(order[i], i / 2, i % 2);

  BitBtn3 = shell::make_button(options, QStringLiteral("BitBtn3"), QStringLiteral("配置POS外设"));
  auto* devices = new QHBoxLayout;
  devices->addStretch();
  devices->addWidget(BitBtn3);

  auto* v1 = new QVBoxLayout(options);
  v1->addLayout(codes);
  v1->addSpacing(8);
  v1->addLayout(rights);
  v1->addStretch();
  v1->addLayout(devices);

  // 称重码: the parts of a weighed-goods barcode.
  SBMWS = make_digits(weighed, QStringLiteral("SBMWS"));
  SBM = new QLineEdit(weighed);
  SBM->setObjectName(QStringLiteral("SBM"));
  // The limit counts GBK bytes, not characters: ten digits fit, but only five Chinese characters.
  shell::limit_gbk_bytes(SBM, 10);
  TMWS = make_digits(weighed, QStringLiteral("TMWS"));
  SJWS = make_digits(weighed, QStringLiteral("SJWS"));
  ZLWS = make_digits(weighed, QStringLiteral("ZLWS"));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("识别码位数"), SBMWS);
  form->addRow(QStringLiteral("识别码"), SBM);
  form->addRow(QStringLiteral("条码位数"), TMWS);
  form->addRow(QStringLiteral("售价位数"), SJWS);
  form->addRow(QStringLiteral("重量位数"), ZLWS);
  auto* v2 = new QVBoxLayout(weighed);
  v2->addLayout(form);
  v2->addStretch();

  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"), true);
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(BitBtn1);
  bottom->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl1);
  layout->addLayout(bottom);

  connect(BitBtn1, &QPushButton::clicked, this, &Tpospz::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &Tpospz::BitBtn2Click);
  connect(BitBtn3, &QPushButton::clicked, this, [] { shell::window<Tpossetting>()->exec(); });
}

QLineEdit* Tpospz::edit(CodeBox box) const {
  switch (box) {
    case Partner: return DWBM;
    case Warehouse: return CKBM;
    case Account: return ZHBM;
  }
  return nullptr;
}

// The reject is queued because the dialog is still being shown here; closing it waits until
// control is back in the event loop.
void Tpospz::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A row that cannot be made leaves nothing to edit.
  if (!show_init()) QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

bool Tpospz::show_init() {
  db::Connection& c = account_db();
  try {
    // The row is created if the operator has none, so the load below can go by id alone. The id is
    // also the key by which applyUpdates finds the row again.
    const qint64 id = sales::ensure_counter_row(c, czy_id);
    ds_->load(c, QStringLiteral("select * from xtpz where id=?"), {id});
    ds_->setUpdateTable(QStringLiteral("xtpz"), {QStringLiteral("id")});
  } catch (const db::DbError& e) {
    // An empty ds_ is the sign that nothing is loaded; set_code, code_exit and save_data test for
    // it and do nothing.
    ds_->clear();
    show_info(shell::with_cause(kSaveFailed, e));
    return false;
  }
  if (ds_->rowCount() == 0) return false;
  const auto flag = [this](const char* col) { return db::to_flag(ds_->value(0, QLatin1String(col))); };
  const auto number = [this](const char* col) { return int(db::to_int64(ds_->value(0, QLatin1String(col)))); };
  XGRQ->setChecked(flag("XGRQ"));
  XGDW->setChecked(flag("XGDW"));
  XGCK->setChecked(flag("XGCK"));
  XGZH->setChecked(flag("XGZH"));
  XGZK->setChecked(flag("XGZK"));
  JRBBJ->setChecked(flag("JRBBJ"));
  SBMWS->setValue(number("SBMWS"));
  SBM->setText(ds_->text(0, QStringLiteral("SBM")));
  TMWS->setValue(number("TMWS"));
  SJWS->setValue(number("SJWS"));
  ZLWS->setValue(number("ZLWS"));
  // The stored codes are turned into names for display; a code that names nothing shows as an
  // empty box but stays in ds_.
  for (CodeBox box : {Partner, Warehouse, Account})
    edit(box)->setText(name_of(box, ds_->text(0, column(box))));
  PageControl1->setCurrentIndex(0);
  DWBM->setFocus();
  return true;
}

void Tpospz::set_code(CodeBox box, const QString& code, const QString& name) {
  if (ds_->rowCount() == 0) return;
  // The code must be stored before the focus moves: leaving the box runs code_exit, which rewrites
  // its text from the code in ds_ and would bring back the old name.
  ds_->setValue(0, column(box), code);
  edit(box)->setText(name);
  // The focus goes on to the following box, and from the account to the first check box.
  QWidget* next[] = {CKBM, ZHBM, XGRQ};
  next[box]->setFocus();
}

void Tpospz::code_enter(CodeBox box) {
  const QString typed = edit(box)->text();
  const QString kind = QString::fromLatin1(kCodeBoxes[box].lookup);
  // The text is tried as a code first and as a name only if that fails, so text matching both is
  // taken as a code. Whichever lookup succeeds leaves the code in result1 and the name in result2;
  // when neither does, the picker opens with the typed text.
  if (lookup_code_name(kind, typed, QStringLiteral("bm")) ||
      lookup_code_name(kind, typed, QStringLiteral("mc"))) {
    set_code(box, result1, result2);
    return;
  }
  code_pick(box);
}

void Tpospz::code_pick(CodeBox box) {
  // Hands the typed text to the picker through the shared para1.
  para1 = edit(box)->text().trimmed();
  // Not every picker clears the flag when shown.
  result_flag = 0;
  show_registered_window(QString::fromLatin1(kCodeBoxes[box].picker));
  // Without a choice ds_ is unchanged, and whatever was typed gives way to the stored name when
  // the box is left.
  if (result_flag <= 0) {
    edit(box)->setFocus();
    return;
  }
  // The pickers answer in different shared variables: partner and warehouse in their own sel_
  // pairs, the account in result1 and result2.
  switch (box) {
    case Partner: set_code(box, sel_dwbm, sel_dwmc); break;
    case Warehouse: set_code(box, sel_ckbm, sel_ckmc); break;
    case Account: set_code(box, result1, result2); break;
  }
}

// Settles a box that is left without Enter or a picker. Emptying it clears the stored code; any
// other text is dropped for the name of the stored code. Typing "abc" over a partner and tabbing
// away therefore brings the old partner back.
void Tpospz::code_exit(CodeBox box) {
  if (ds_->rowCount() == 0) return;
  if (edit(box)->text().trimmed().isEmpty()) {
    ds_->setValue(0, column(box), QString());
    edit(box)->clear();
    return;
  }
  edit(box)->setText(name_of(box, ds_->text(0, column(box))));
}

// Gathers the check boxes and the barcode settings into ds_; the three codes are already there.
// Returns false, with the dialog's input kept, when no row is loaded or the database fails.
bool Tpospz::save_data() {
  if (ds_->rowCount() == 0) return false;
  ds_->setValue(0, QStringLiteral("czyid"), czy_id);
  ds_->setValue(0, QStringLiteral("XGRQ"), XGRQ->isChecked() ? 1 : 0);
  ds_->setValue(0, QStringLiteral("XGDW"), XGDW->isChecked() ? 1 : 0);
  ds_->setValue(0, QStringLiteral("XGCK"), XGCK->isChecked() ? 1 : 0);
  ds_->setValue(0, QStringLiteral("XGZH"), XGZH->isChecked() ? 1 : 0);
  ds_->setValue(0, QStringLiteral("XGZK"), XGZK->isChecked() ? 1 : 0);
  ds_->setValue(0, QStringLiteral("JRBBJ"), JRBBJ->isChecked() ? 1 : 0);
  ds_->setValue(0, QStringLiteral("SBMWS"), SBMWS->value());
  ds_->setValue(0, QStringLiteral("SBM"), SBM->text());
  ds_->setValue(0, QStringLiteral("TMWS"), TMWS->value());
  ds_->setValue(0, QStringLiteral("SJWS"), SJWS->value());
  ds_->setValue(0, QStringLiteral("ZLWS"), ZLWS->value());
  db::Connection& c = account_db();
  try {
    db::Transaction t(c);
    c.lockTable(QStringLiteral("xtpz"));  // the counter's row lives among the settings
    ds_->applyUpdates(c);
    // An error in the lock or the update jumps to the handler before this line, so nothing is
    // committed.
    t.commit();
  } catch (const db::DbError& e) {
    show_info(shell::with_cause(kSaveFailed, e));
    return false;
  }
  // Changes are marked as stored only after the commit; after a failure they are still pending and
  // 确定 can be tried again.
  ds_->acceptUpdates();
  return true;
}

void Tpospz::BitBtn1Click() {
  // A failed save leaves the dialog open.
  if (save_data()) accept();
}

void Tpospz::BitBtn2Click() {
  ds_->cancelUpdates();
  reject();
}

// accept and reject both end here, so the row is dropped however the dialog closes, and the next
// showing loads it anew. The clearing comes last, once the base class has hidden the dialog.
void Tpospz::done(int r) {
  QDialog::done(r);
  ds_->clear();
}

bool Tpospz::eventFilter(QObject* o, QEvent* e) {
  for (CodeBox box : {Partner, Warehouse, Account}) {
    if (o != edit(box)) continue;
    switch (e->type()) {
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
          code_enter(box);
          // The key is consumed, otherwise Enter would go on to the dialog and could press its
          // default button.
          return true;
        }
        break;
      }
      case QEvent::MouseButtonDblClick:
        code_pick(box);
        // Consumed as well, so the line edit does not select a word under the double click.
        return true;
      case QEvent::FocusOut: {
        // A picker or a menu taking the focus is no leaving of the box.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        // The isVisible test leaves out the loss of focus that comes from the dialog being hidden,
        // when no box needs settling.
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason && isVisible())
          code_exit(box);
        break;
      }
      default:
        break;
    }
  }
  return QDialog::eventFilter(o, e);
}
