/*
 * Keeps the cheque register in the table checkbill: one window enters, shows or edits a cheque,
 * one collects search conditions, and one lists what was found. The windows talk through shared
 * state: the list sets open_id and open_mode before showing the cheque window, and the conditions
 * window leaves result_conditions and result_flag for the list. Each window sets itself up anew in
 * FormShow whenever the program shows it. Writes go through two functions, each with its own
 * transaction, and a successful save refreshes the list if it is visible.
 */
#include "payments/cheques.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/engine/doc_rows.h"
#include "shell/engine/save_steps.h"
#include "shell/mainform.h"
#include "shell/frame/picker_field.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/registry.h"
#include "shell/shared_state.h"

namespace payments {

namespace {
// This order fixes the order of the bound values in both statements of save_cheque. The insert
// there has seven placeholders written out, so a column added here needs one more.
const QStringList kChequeColumns{"check_no", "bank_bm", "bank_mc", "wldwbm", "wldwmc", "recorddatetime", "remark"};
}  // namespace

bool save_cheque(const QVariantMap& cheque, qint64 id, QString* refused) {
  db::Connection& c = account_db();
  QVariantList values;
  // A column missing from the map is bound as an invalid QVariant, so callers should fill in every
  // name of kChequeColumns.
  for (const QString& k : kChequeColumns) values << cheque.value(k);
  try {
    db::Transaction t(c);
    // The check runs before either statement, so a refusal leaves with nothing written and the
    // transaction uncommitted.
    if (const QString message = shell::check_written(QStringLiteral("checkbill"), cheque); !message.isEmpty()) {
      if (refused) *refused = message;
      return false;
    }
    // An id of 0 means a new cheque; the insert does not name the id column.
    if (id == 0) {
      c.exec(QStringLiteral("insert into checkbill (%1) values (?,?,?,?,?,?,?)").arg(kChequeColumns.join(',')), values);
    } else {
      QStringList sets;
      for (const QString& k : kChequeColumns) sets << k + QStringLiteral("=?");
      // The id is appended last because its placeholder follows the seven of the set list, making
      // it the eighth value.
      c.exec(QStringLiteral("update checkbill set %1 where id=?").arg(sets.join(',')), values << id);
    }
    t.commit();
    return true;
  } catch (const db::DbError& e) {
    // The reason is optional: callers may pass no string and rely on the false alone.
    if (refused) *refused = shell::save_failed("cheque save", e);
    return false;
  }
}

// Unlike save_cheque, this gives the caller no reason for a failure; the error text goes only to
// the log.
bool delete_cheque(qint64 id) {
  try {
    db::Transaction t(account_db());
    account_db().exec(QStringLiteral("delete from checkbill where id=?"), {id});
    t.commit();
    return true;
  } catch (const db::DbError& e) {
    qWarning("cheque delete: %s", e.what());
    return false;
  }
}

}  // namespace payments

namespace {

ui::ButtonEdit* button_edit(QWidget* parent, const char* name) {
  auto* e = new ui::ButtonEdit(parent);
  e->setObjectName(QLatin1String(name));
  return e;
}

// The small windows of the register: captioned fields one under another,
// the buttons below them on the right.
void form(QDialog* d, const QList<std::pair<QString, QWidget*>>& fields, const QList<QPushButton*>& buttons) {
  auto* g = new QGridLayout;
  int row = 0;
  for (const auto& [caption, w] : fields) {
    auto* l = new QLabel(caption, d);
    l->setBuddy(w);
    g->addWidget(l, row, 0, Qt::AlignRight);
    // row moves on only here, after the label has used it, so caption and field share a grid row.
    g->addWidget(w, row++, 1);
  }
  auto* b = new QHBoxLayout;
  b->addStretch();
  for (QPushButton* p : buttons) b->addWidget(p);
  // This makes the layout the dialog's own. A widget takes only one, so form() is to be called
  // once per dialog, after its fields and buttons exist.
  auto* layout = new QVBoxLayout(d);
  layout->addLayout(g);
  layout->addLayout(b);
}

}  // namespace

// ---- Tcheckbilladd ----------------------------------------------------------

Tcheckbilladd::Tcheckbilladd(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tcheckbilladd"));
  setWindowTitle(QStringLiteral("支票信息添加"));
  dxButtonEdit1 = button_edit(this, "dxButtonEdit1");
  dxButtonEdit2 = button_edit(this, "dxButtonEdit2");
  DBEdit1 = new QLineEdit(this);
  DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
  shell::limit_to_column(DBEdit1, QStringLiteral("checkbill"), QStringLiteral("check_no"));
  DBDateTimeEditEh1 = new ui::DateEdit(this);
  DBDateTimeEditEh1->setObjectName(QStringLiteral("DBDateTimeEditEh1"));
  DBMemo1 = new QLineEdit(this);
  DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
  DBMemo1->setMinimumWidth(320);
  shell::limit_to_column(DBMemo1, QStringLiteral("checkbill"), QStringLiteral("remark"));
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("保存(&S)"));
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("退出(&Q)"));
  form(this,
       {{QStringLiteral("账户"), dxButtonEdit1},
        {QStringLiteral("往来单位"), dxButtonEdit2},
        {QStringLiteral("支票号"), DBEdit1},
        {QStringLiteral("录入日期"), DBDateTimeEditEh1},
        {QStringLiteral("备注："), DBMemo1}},
       {BitBtn1, BitBtn2});

  using shell::PickerSlot;
  // The two fields use different slots: the account is picked through Result and the partner
  // through Partner.
  account_ = new shell::PickerField(dxButtonEdit1, {QStringLiteral("xjyhbm"), QStringLiteral("Txjyhbmcx"), PickerSlot::Result}, this);
  partner_ = new shell::PickerField(dxButtonEdit2, {QStringLiteral("wldw"), QStringLiteral("Twldwbmcx"), PickerSlot::Partner}, this);
  // Viewing opens no picker.
  account_->may_edit = partner_->may_edit = [this] { return mode_ != 2; };
  // The code and name are kept in members because save() writes those, not the text shown in the
  // field.
  account_->store = [this](const QString& code, const QString& name) {
    bank_bm_ = code;
    bank_mc_ = name;
  };
  partner_->store = [this](const QString& code, const QString& name) {
    wldwbm_ = code;
    wldwmc_ = name;
  };
  account_->next_focus = [this] { return static_cast<QWidget*>(dxButtonEdit2); };
  partner_->next_focus = [this] { return static_cast<QWidget*>(DBEdit1); };
  // The shared partner selection is emptied once a partner has been chosen, so that it does not
  // linger for a later reader.
  connect(partner_, &shell::PickerField::chosen, this, [] {
    sel_dwbm.clear();
    sel_dwmc.clear();
  });
  // Enter goes from the cheque number straight to the remark and passes over the date, which
  // blank() has already filled in.
  connect(DBEdit1, &QLineEdit::returnPressed, this, [this] { DBMemo1->setFocus(); });
  connect(BitBtn1, &QPushButton::clicked, this, &Tcheckbilladd::save);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void Tcheckbilladd::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The window system also sends show events, for instance when a minimised window is restored.
  // Running FormShow on those would wipe a half-typed cheque.
  if (!e->spontaneous()) FormShow();
}

void Tcheckbilladd::blank() {
  // The picker fields and the members behind them are separate copies of the same choice, so both
  // have to be emptied.
  account_->clear();
  partner_->clear();
  bank_bm_.clear();
  bank_mc_.clear();
  wldwbm_.clear();
  wldwmc_.clear();
  DBEdit1->clear();
  DBMemo1->clear();
  DBDateTimeEditEh1->setDate(login_date.date());
}

void Tcheckbilladd::FormShow() {
  // The shared mode and id are copied at show time. From then on the window goes by its own
  // copies, which save() resets without touching open_mode or open_id.
  mode_ = open_mode;
  id_ = mode_ == 1 ? 0 : open_id;
  // Runs before loading too, so no field keeps a value of the cheque shown before.
  blank();
  if (mode_ != 1) {
    const QVariantMap row =
        shell::read_row(QStringLiteral("select * from checkbill where id=?"), {id_});
    // The members are filled along with the fields, so that saving an edited cheque whose account
    // and partner were not picked again still writes them.
    bank_bm_ = row.value("bank_bm").toString();
    bank_mc_ = row.value("bank_mc").toString();
    wldwbm_ = row.value("wldwbm").toString();
    wldwmc_ = row.value("wldwmc").toString();
    account_->set(bank_bm_, bank_mc_);
    partner_->set(wldwbm_, wldwmc_);
    DBEdit1->setText(row.value("check_no").toString());
    DBMemo1->setText(row.value("remark").toString());
    const QVariant rq = row.value("recorddatetime");
    // A cheque stored without a date shows an empty one, not the login date. If it is then saved
    // with the date still empty, save() puts in the login date.
    DBDateTimeEditEh1->setDate(rq.isNull() ? QDate() : db::to_date(rq));
  }
  const bool view = mode_ == 2;
  // Everything is set in both directions, because the same window may be shown for viewing and
  // later for editing.
  BitBtn1->setEnabled(!view);
  for (QLineEdit* e : {static_cast<QLineEdit*>(dxButtonEdit1), static_cast<QLineEdit*>(dxButtonEdit2), DBEdit1,
                       static_cast<QLineEdit*>(DBDateTimeEditEh1), DBMemo1})
    e->setReadOnly(view);
  dxButtonEdit1->setButtonEnabled(!view);
  dxButtonEdit2->setButtonEnabled(!view);
  dxButtonEdit1->setFocus();
}

bool Tcheckbilladd::save() {
  // Guards the direct call as well; the button itself is disabled while viewing.
  if (mode_ == 2) return false;
  if (DBEdit1->text().trimmed().isEmpty()) {
    show_info(QStringLiteral("支票号不能为空。  "));
    DBEdit1->setFocus();
    return false;
  }
  if (dxButtonEdit1->text().trimmed().isEmpty()) {
    show_info(QStringLiteral("账户不能为空。  "));
    dxButtonEdit1->setFocus();
    return false;
  }
  if (dxButtonEdit2->text().trimmed().isEmpty()) {
    show_info(QStringLiteral("往来单位不能为空。  "));
    dxButtonEdit2->setFocus();
    return false;
  }
  // An empty or invalid date falls back to the login date instead of stopping the save.
  const QDate d = DBDateTimeEditEh1->date().isValid() ? DBDateTimeEditEh1->date() : login_date.date();
  // The keys must match kChequeColumns, since save_cheque looks its values up by those names.
  const QVariantMap cheque{{"check_no", DBEdit1->text()}, {"bank_bm", bank_bm_},   {"bank_mc", bank_mc_},
                           {"wldwbm", wldwbm_},           {"wldwmc", wldwmc_},     {"recorddatetime", db::date_text(d)},
                           {"remark", DBMemo1->text()}};
  QString refused;
  // On a refusal the entry, mode_ and id_ stay as they are, so the user can correct the cheque and
  // save the same one again.
  if (!payments::save_cheque(cheque, id_, &refused)) {
    show_info(refused);
    return false;
  }
  // The next save adds a cheque of its own, whatever this one was.
  mode_ = 1;
  id_ = 0;
  blank();
  dxButtonEdit1->setFocus();
  // Only a list that exists and is on show needs refreshing; one opened later reads its rows in
  // FormShow.
  if (shell::window_exists<Tcheckbillcx>() && shell::window<Tcheckbillcx>()->isVisible())
    shell::window<Tcheckbillcx>()->reload();
  return true;
}

// ---- Tcheckbillcx1 ----------------------------------------------------------

Tcheckbillcx1::Tcheckbillcx1(QWidget* parent) : ConditionsWindow(parent) {
  setObjectName(QStringLiteral("Tcheckbillcx1"));
  setWindowTitle(QStringLiteral("支票查询条件"));
  dxButtonEdit1 = button_edit(this, "dxButtonEdit1");
  dxButtonEdit2 = button_edit(this, "dxButtonEdit2");
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setMaxLength(20);
  DateEdit1 = new ui::DateEdit(this);
  DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
  DateEdit2 = new ui::DateEdit(this);
  DateEdit2->setObjectName(QStringLiteral("DateEdit2"));
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"), true);
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
  form(this,
       {{QStringLiteral("开始日期"), DateEdit1},
        {QStringLiteral("结束日期"), DateEdit2},
        {QStringLiteral("往来单位"), dxButtonEdit1},
        {QStringLiteral("账户"), dxButtonEdit2},
        {QStringLiteral("支票号"), Edit1}},
       {BitBtn1, BitBtn2});
  using shell::PickerSlot;
  // The numbering is the reverse of Tcheckbilladd: here dxButtonEdit1 is the partner and
  // dxButtonEdit2 the account.
  partner_ = new shell::PickerField(dxButtonEdit1, {QStringLiteral("wldw"), QStringLiteral("Twldwbmcx"), PickerSlot::Partner}, this);
  account_ = new shell::PickerField(dxButtonEdit2, {QStringLiteral("xjyhbm"), QStringLiteral("Txjyhbmcx"), PickerSlot::Result}, this);
  partner_->next_focus = [this] { return static_cast<QWidget*>(dxButtonEdit2); };
  account_->next_focus = [this] { return static_cast<QWidget*>(Edit1); };
  connect(partner_, &shell::PickerField::chosen, this, [] {
    sel_dwbm.clear();
    sel_dwmc.clear();
  });
  // An emptied date gets its default back.
  connect(DateEdit1, &QLineEdit::editingFinished, this, [this] {
    DateEdit1->setDateIfNone(login_date.date().addDays(-30));
  });
  connect(DateEdit2, &QLineEdit::editingFinished, this, [this] {
    DateEdit2->setDateIfNone(login_date.date());
  });
  connect(BitBtn1, &QPushButton::clicked, this, &Tcheckbillcx1::confirm);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void Tcheckbillcx1::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // As in the cheque window, a restore by the window system must not clear the conditions being
  // typed.
  if (!e->spontaneous()) FormShow();
}

void Tcheckbillcx1::FormShow() {
  // Reset first, so that leaving by 取消 or closing the window reads as no search.
  result_flag = 0;
  result1.clear();
  result2.clear();
  partner_->clear();
  account_->clear();
  Edit1->clear();
  // The dates stay from one search to the next.
  DateEdit1->setDateIfNone(login_date.date().addDays(-30));
  DateEdit2->setDateIfNone(login_date.date());
  DateEdit1->setFocus();
}

void Tcheckbillcx1::confirm() {
  // The defaults are applied again so that both date conditions have a date however confirm() was
  // reached. With a login date of 31 March an empty start becomes 1 March.
  DateEdit1->setDateIfNone(login_date.date().addDays(-30));
  DateEdit2->setDateIfNone(login_date.date());
  shell::ConditionSet s;
  // Entry dates are stored at midnight: through the end date means before
  // the day after it.
  s.add(QStringLiteral("recorddatetime"), shell::Match::AtLeast, db::date_text(DateEdit1->date()));
  // An end date of 31 March gives "below 1 April", which takes in the whole last day, even an
  // entry carrying a time.
  s.add(QStringLiteral("recorddatetime"), shell::Match::Below, db::date_text(DateEdit2->date().addDays(1)));
  s.add(QStringLiteral("wldwbm"), shell::Match::Exact, partner_->code());
  s.add(QStringLiteral("bank_bm"), shell::Match::Exact, account_->code());
  // Unlike the two codes, the number may match in part: 123 finds A1234.
  s.add(QStringLiteral("check_no"), shell::Match::Contains, Edit1->text().trimmed());
  // The conditions and the flag must be in place before accept() closes the window, because the
  // list reads them as soon as it has control again.
  result_conditions = s;
  result_flag = 1;
  accept();
}

// ---- Tcheckbillcx -----------------------------------------------------------

Tcheckbillcx::Tcheckbillcx(QWidget* parent)
    : views::DocListBase(QStringLiteral("Tcheckbillcx"), QStringLiteral("支票信息查询"),
                           {{"check_no", "支票号", views::Footer::None, nullptr, 140},
                            {"bank_mc", "账户名称", views::Footer::None, nullptr, 160},
                            {"wldwbm", "往来编码", views::Footer::None, nullptr, 120},
                            {"wldwmc", "往来名称", views::Footer::None, nullptr, 200},
                            {"recorddatetime", "登记时间", views::Footer::None, nullptr, 120}},
                           parent) {
  // Cheques have no kind and are never reversed.
  list.kindField.clear();
  list.reversedField.clear();
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("过滤"));
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("修改"));
  BitBtn3 = shell::make_button(this, QStringLiteral("BitBtn3"), QStringLiteral("查看支票"));
  BitBtn4 = shell::make_button(this, QStringLiteral("BitBtn4"), QStringLiteral("删除"));
  BitBtn5 = shell::make_button(this, QStringLiteral("BitBtn5"), QStringLiteral("退出"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(dxDBGrid1, 1);
  layout->addLayout(buttons);
  connect(BitBtn1, &QPushButton::clicked, this, &Tcheckbillcx::filter);
  // Editing and viewing share one path and differ only in the mode passed: 3 edits, 2 views.
  connect(BitBtn2, &QPushButton::clicked, this, [this] { open_cheque(3); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { open_cheque(2); });
  connect(BitBtn4, &QPushButton::clicked, this, &Tcheckbillcx::delete_current);
  connect(BitBtn5, &QPushButton::clicked, this, &QDialog::reject);
}

void Tcheckbillcx::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void Tcheckbillcx::FormShow() {
  place();
  reset_sort();
  // The id is read although the grid has no column for it; open_cheque and delete_current take it
  // from the current row. The first search is whatever result_conditions holds at this moment.
  set_source(QStringLiteral("select id, check_no, bank_bm, bank_mc, wldwbm, wldwmc, recorddatetime from checkbill"), {},
             QStringLiteral("id"), result_conditions);
  dxDBGrid1->setFocus();
}

void Tcheckbillcx::filter() {
  // Cleared before the window opens, so a cancelled search leaves the present list alone. The flag
  // is read right after the call, which therefore has to last until the window is closed.
  result_flag = 0;
  show_registered_window(QStringLiteral("Tcheckbillcx1"));
  if (result_flag > 0) set_filter(result_conditions, false);
  dxDBGrid1->setFocus();
}

void Tcheckbillcx::open_cheque(int mode) {
  if (empty()) return;
  return_value.clear();
  // Both shared values must be set before the window is shown, as its FormShow copies them. 修改 on
  // cheque 57 sets open_id to 57 and open_mode to 3. No reload follows here, since save()
  // refreshes the list itself.
  open_id = db::to_int64(current_value(QStringLiteral("id")));
  open_mode = mode;
  show_registered_window(QStringLiteral("Tcheckbilladd"));
  dxDBGrid1->setFocus();
}

void Tcheckbillcx::delete_current() {
  if (empty()) return;
  // The list is read again only after a successful delete; after an error it stays as it was.
  if (payments::delete_cheque(db::to_int64(current_value(QStringLiteral("id"))))) reload();
}
