/*
 * Takes serial numbers typed for one goods item, either for a line of an incoming document or for
 * opening stock, and keeps them as rows of the table serial. Each dialog's FormShow copies the
 * goods and its surroundings from the shared globals into members, which the later steps use.
 * enter_sn inserts an accepted number at once in its own transaction, marked as typed by
 * update_flag 0 (incoming) or 6 (opening stock) and by the operator in employee. Confirming runs
 * write_list and leaves the number of rows in serial_count; cancelling has to delete the typed
 * rows again.
 */
#include "shell/dialogs/tserialinput.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

#include "platform/db/values.h"
#include "platform/ui/grid.h"
#include "shell/boxes.h"
#include "shell/engine/openings.h"
#include "shell/shared_state.h"

namespace {

// The cast is unchecked: w must already have a QBoxLayout as its layout when this is called.
QHBoxLayout* buttonRow(QWidget* w, std::initializer_list<QPushButton*> buttons) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (QPushButton* b : buttons) row->addWidget(b);
  static_cast<QBoxLayout*>(w->layout())->addLayout(row);
  return row;
}

// Taken from the workstation's clock, not from the database server; it fills billdate of the typed
// rows.
QString now_text() { return db::datetime_text(QDateTime::currentDateTime()); }

}  // namespace

// ---------------------------------------------------------------- incoming

Tserialinputin::Tserialinputin(QWidget* parent)
    : SerialDialog(parent, QStringLiteral("Tserialinputin"), QStringLiteral("序列号录入"), Shape::Entry) {
  BitBtn1 = button(QStringLiteral("BitBtn1"), QStringLiteral("确 定"));
  BitBtn2 = button(QStringLiteral("BitBtn2"), QStringLiteral("取 消"));
  BitBtn3 = button(QStringLiteral("BitBtn3"), QStringLiteral("删除当前行"));
  BitBtn4 = button(QStringLiteral("BitBtn4"), QStringLiteral("删除全部"));
  buttonRow(this, {BitBtn1, BitBtn2, BitBtn3, BitBtn4});
  connect(BitBtn1, &QPushButton::clicked, this, &Tserialinputin::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  connect(BitBtn3, &QPushButton::clicked, this, &Tserialinputin::BitBtn3Click);
  connect(BitBtn4, &QPushButton::clicked, this, &Tserialinputin::BitBtn4Click);
}

// The number goes into the filter of lineWhere and into each inserted row, so it has to be set
// before FormShow reads the list.
bool Tserialinputin::set_djbh(const QString& djbh) {
  djbh_ = djbh;
  return true;
}

// Replaces whatever values held, in the order of the placeholders. For a draft, rows with
// update_flag 1 belong to the line whoever typed them, while rows with update_flag 0 count only
// for the operator who typed them.
QString Tserialinputin::lineWhere(QVariantList* values) const {
  if (draft_) {
    *values = {goods_, djbh_, op()};
    return QStringLiteral("spbm=? and djbh=? and (update_flag=1 or (update_flag=0 and employee=?))");
  }
  *values = {goods_, djbh_, op()};
  return QStringLiteral("spbm=? and djbh=? and update_flag=0 and employee=?");
}

void Tserialinputin::FormShow() {
  goods_ = sp_info.spbm;
  word_ = serial_djlx;
  draft_ = from_draft == 1;
  fromSale_ = serial_xsthd_src;
  // A negative answer becomes 0, so the inserted rows never carry a negative vchtype.
  vchtype_ = qMax(0, serials::incoming_vchtype(word_));
  Edit1->clear();
  QVariantList v;
  const QString where = lineWhere(&v);
  list(where, v, QStringLiteral("serialInputId,sn"));
  // Numbering goes on after the rows already there: if this gives 7, the next number typed gets
  // serialInputId 8.
  serial_n = max_input_id(where, v);
}

void Tserialinputin::reload() {
  QVariantList v;
  list(lineWhere(&v), v, QStringLiteral("sn"));
}

void Tserialinputin::enter_sn(const QString& sn) {
  // Which rows make a typed number a duplicate: numbers in stock or typed
  // (a sales return filled from its bill: the numbers copied from the bill).
  QString dup;
  QVariantList dupValues{sn};
  // For a return filled from its bill this replaces the stock test, so a number with update_flag 2
  // is not refused here for that alone; only one the operator has already checked off is.
  if (word_ == QLatin1String("xsthd") && fromSale_) {
    dup = QStringLiteral(" and checkflag=1 and vchtype=5 and checkczy=?");
    dupValues << op();
  } else {
    dup = QStringLiteral(" and ((update_flag=2 or update_flag=0 or update_flag=1) and tag=0)");
  }
  QString refused;
  {
    // The checks and the insert hold the table, so two workstations typing
    // the same number at once cannot both add it.
    db::Transaction t(conn());
    conn().lockTable(QStringLiteral("serial"));
    if (count(QStringLiteral("sn=?") + dup, dupValues) != 0) {
      refused = sn + QStringLiteral(" 已经存在");
    } else if (count(QStringLiteral("sn=? and (update_flag=5 and tag=-1)"), {sn}) != 0) {
      // Rows with tag -1 escape the tag=0 test above, so they need a count of their own; it
      // applies to sales returns too.
      refused = sn + QStringLiteral(" 已经存在!");
    } else {
      const int n = serial_n + 1;
      // The row has no document id yet (prindxid 0); goods, djbh and operator tie it to the line,
      // which is how lineWhere finds it.
      conn().exec(QStringLiteral("insert into serial (prindxid,vchtype,vchcode,vchlineno,spbm,dwbm,ckbm,employee,"
                                 "serialInputId,sn,comment,tag,billdate,goodsid,update_flag,checkflag,djbh) "
                                 "values (0,?,0,0,?,'','',?,?,?,'',0,?,0,0,0,?)"),
                  {vchtype_, goods_, op(), n, sn, now_text(), djbh_});
      t.commit();
      // Moved on only after the commit, so a failed insert does not use up a position.
      serial_n = n;
    }
  }
  // Shown after the block has ended the transaction, so the table is not locked while the message
  // waits for the operator.
  if (!refused.isEmpty()) show_info(refused);
  reload();
}

void Tserialinputin::BitBtn1Click() {
  // The count follows write_list so that it covers what was written; if either fails, the dialog
  // stays open.
  if (!guarded([this] {
        write_list();
        QVariantList v;
        serial_count = count(lineWhere(&v), v);
      }))
    return;
  accept();
}

void Tserialinputin::BitBtn3Click() { guarded([this] { delete_current(); }); }

void Tserialinputin::BitBtn4Click() {
  guarded([this] {
    // Rows of a draft with update_flag 1 are not touched, so the list may still hold numbers
    // afterwards.
    conn().exec(QStringLiteral("delete from serial where update_flag=0 and spbm=? and employee=? and djbh=?"),
                {goods_, op(), djbh_});
    reload();
  });
}

void Tserialinputin::cancelled() {
  conn().exec(
      QStringLiteral("delete from serial where (update_flag=0 or update_flag=6) and spbm=? and employee=? and djbh=?"),
      {goods_, op(), djbh_});
  serial_count = 0;
}

// ---------------------------------------------------------------- opening stock

Tserialinputqc::Tserialinputqc(QWidget* parent)
    : SerialDialog(parent, QStringLiteral("Tserialinputqc"), QStringLiteral("序列号录入"), Shape::Entry) {
  BitBtn1 = button(QStringLiteral("BitBtn1"), QStringLiteral("确 定"));
  BitBtn2 = button(QStringLiteral("BitBtn2"), QStringLiteral("取 消"));
  BitBtn3 = button(QStringLiteral("BitBtn3"), QStringLiteral("删除当前行"));
  BitBtn4 = button(QStringLiteral("BitBtn4"), QStringLiteral("删除全部"));
  buttonRow(this, {BitBtn1, BitBtn2, BitBtn3, BitBtn4});
  connect(BitBtn1, &QPushButton::clicked, this, &Tserialinputqc::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  connect(BitBtn3, &QPushButton::clicked, this, &Tserialinputqc::BitBtn3Click);
  connect(BitBtn4, &QPushButton::clicked, this, &Tserialinputqc::BitBtn4Click);
}

void Tserialinputqc::FormShow() {
  goods_ = sp_info.spbm;
  ckbm_ = sel_ckbm;
  Edit1->clear();
  // kept appends its ids to v, so its text must come last in the condition for the values to match
  // the placeholders.
  QVariantList v{goods_, ckbm_, op()};
  const QString where =
      QStringLiteral("spbm=? and ckbm=? and (update_flag=5 or (update_flag=6 and employee=?))") + kept(&v);
  list(where, v, QStringLiteral("serialInputId,sn"));
  renumber();
  serial_n = max_input_id(where, v);
}

// Saved numbers deleted in this entry are not listed or counted: they go
// when the opening row is saved.
QString Tserialinputqc::kept(QVariantList* values) const {
  const QList<qint64> gone = serials::deferred_opening_deletes(goods_, ckbm_);
  // An empty list must add nothing, as "not in ()" is not valid SQL. Two ids give " and id not in
  // (?,?)".
  if (gone.isEmpty()) return {};
  QStringList marks;
  for (const qint64 id : gone) {
    marks << QStringLiteral("?");
    *values << id;
  }
  return QStringLiteral(" and id not in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The opening numbers change only while the books are not opened, asked
// again in the change's transaction; a refusal is shown after it.
bool Tserialinputqc::opening_write(const std::function<void()>& write) {
  // Keeps a refusal apart from a database error: both make the method answer false, but only the
  // refusal shows kBooksOpened.
  bool opened = false;
  if (!guarded([&] {
        db::Transaction t(conn());
        opened = !shell::lock_openings(conn());
        if (opened) return;
        write();
        t.commit();
      }))
    return false;
  if (opened) show_info(shell::kBooksOpened);
  return !opened;
}

void Tserialinputqc::enter_sn(const QString& sn) {
  bool exists = false, opened = false;
  {
    db::Transaction t(conn());
    // The opening lock holds the serial numbers too.
    opened = !shell::lock_openings(conn());
    // Looks across all goods, warehouses and operators. A saved number whose deletion is deferred
    // still counts as existing, because its row is still in the table.
    exists = !opened &&
             count(QStringLiteral("sn=? and ((update_flag=5 and tag=-1) or (update_flag=6 and tag=0))"), {sn}) != 0;
    if (!exists && !opened) {
      const int n = serial_n + 1;
      conn().exec(QStringLiteral("insert into serial (prindxid,vchtype,vchcode,vchlineno,spbm,dwbm,ckbm,employee,"
                                 "serialInputId,sn,comment,tag,billdate,goodsid,update_flag,checkflag) "
                                 "values (0,0,0,0,?,'',?,?,?,?,'',0,?,0,6,0)"),
                  {goods_, ckbm_, op(), n, sn, now_text()});
      t.commit();
      serial_n = n;
    }
  }
  if (opened) show_info(shell::kBooksOpened);
  else if (exists) show_info(sn + QStringLiteral(" 已存在"));
  // The warehouse comes first here, unlike in FormShow, because this condition asks for ckbm
  // before spbm.
  QVariantList v{ckbm_, goods_, op()};
  list(QStringLiteral("(update_flag=6 or (update_flag=5 and tag=-1)) and ckbm=? and spbm=? and employee=?") + kept(&v),
       v, QStringLiteral("sn"));
  renumber();
}

void Tserialinputqc::BitBtn1Click() {
  if (!opening_write([this] { write_list(); })) return;
  if (!guarded([this] {
        // With 5 saved numbers, one of them marked for deletion, and 2 typed ones, serial_count
        // becomes 6.
        QVariantList v{goods_, ckbm_, op()};
        serial_count = count(QStringLiteral("spbm=? and ckbm=? and ((update_flag=6 and employee=?) or "
                                            "(update_flag=5 and tag=-1))") +
                                 kept(&v),
                             v);
      }))
    return;
  accept();
}

void Tserialinputqc::BitBtn3Click() {
  auto relist = [this] {
    guarded([this] {
      QVariantList v{goods_, ckbm_, op()};
      list(QStringLiteral("spbm=? and ckbm=? and (update_flag=5 or (update_flag=6 and employee=?))") + kept(&v), v,
           QStringLiteral("serialInputId,sn"));
    });
  };
  const int row = current_row();
  if (row < 0) return;
  // A saved opening number goes when its opening row is saved with the
  // quantity that no longer counts it; leaving the row keeps it.
  if (db::to_int64(ADOQuery1.value(row, QStringLiteral("update_flag"))) == 5) {
    // Not once the books are opened.
    if (!opening_write([] {})) return;
    // The row stays in the table; only its id is noted, and relist then hides it through kept.
    serials::defer_opening_delete(db::to_int64(ADOQuery1.value(row, QStringLiteral("id"))), goods_, ckbm_);
    relist();
    // The selection stays at the same position, or moves to the new last row: removing row 4 of
    // rows 0 to 4 leaves four rows and selects row 3.
    if (ADOQuery1.rowCount() > 0) select_row(qMin(row, ADOQuery1.rowCount() - 1));
    return;
  }
  // After a refused or failed delete the list is read again, to show what the table really holds.
  if (!opening_write([this] { delete_current(); })) relist();
}

void Tserialinputqc::BitBtn4Click() {
  guarded([this] {
    // Every warehouse: the operator's typed numbers of the goods.
    conn().exec(QStringLiteral("delete from serial where update_flag=6 and spbm=? and employee=?"), {goods_, op()});
    list(QStringLiteral("update_flag=6 and spbm=? and employee=?"), {goods_, op()}, QStringLiteral("sn"));
  });
}

void Tserialinputqc::cancelled() {
  // Limited to this warehouse, unlike BitBtn4Click, so numbers the operator typed for the same
  // goods in another one stay.
  conn().exec(QStringLiteral("delete from serial where (update_flag=0 or update_flag=6) and spbm=? and employee=? "
                             "and ckbm=?"),
              {goods_, op(), ckbm_});
  // What stays: the opening numbers already saved, those deleted in this
  // entry too.
  serials::forget_opening_deletes(goods_, ckbm_);
  serial_count = count(QStringLiteral("update_flag=5 and spbm=? and ckbm=?"), {goods_, ckbm_});
}
