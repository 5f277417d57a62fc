/*
 * Lists the serial rows an outgoing line may take and writes each tick straight to the `serial`
 * table. FormShow copies the goods, line kind and warehouse from shared variables. stateWhere
 * turns these into the row condition that offerWhere, tick and the confirming count all build on,
 * so list, claim and result follow one rule. The answer goes back in the shared serial_count. The
 * search dialog at the end returns its two texts through the shared result1, result2 and
 * result_flag.
 */
#include "shell/dialogs/tserialinputout.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/db/values.h"
#include "platform/ui/grid.h"
#include "shell/boxes.h"
#include "shell/login/widgets.h"
#include "shell/registry.h"
#include "shell/shared_state.h"

Tserialinputout::Tserialinputout(QWidget* parent)
    : SerialDialog(parent, QStringLiteral("Tserialinputout"), QStringLiteral("序列号选择"), Shape::Choice) {
  BitBtn1 = button(QStringLiteral("BitBtn1"), QStringLiteral("确 定"));
  BitBtn2 = button(QStringLiteral("BitBtn2"), QStringLiteral("取 消"));
  BitBtn3 = button(QStringLiteral("BitBtn3"), QStringLiteral("查  找"));
  BitBtn4 = button(QStringLiteral("BitBtn4"), QStringLiteral("清空选择"));
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4}) row->addWidget(b);
  // The cast is unchecked: the base dialog's layout must be a QBoxLayout.
  static_cast<QBoxLayout*>(layout())->addLayout(row);
  connect(BitBtn1, &QPushButton::clicked, this, &Tserialinputout::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  connect(BitBtn3, &QPushButton::clicked, this, &Tserialinputout::BitBtn3Click);
  connect(BitBtn4, &QPushButton::clicked, this, &Tserialinputout::BitBtn4Click);
  connect(DBGrid1, &ui::Grid::checkToggled, this, [this](int row, const QString&) { toggle_row(row); });
  DBGrid1->installEventFilter(this);
}

bool Tserialinputout::eventFilter(QObject* o, QEvent* e) {
  // Space ticks the current row from any of its cells.
  if (o == DBGrid1 && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space) {
    toggle_row(current_row());
    // The key stops here, so the grid cannot also act on the same press.
    return true;
  }
  return SerialDialog::eventFilter(o, e);
}

bool Tserialinputout::set_djbh(const QString& djbh) {
  djbh_ = djbh;
  return true;
}

// Appends one value for each mark in the text it returns. Callers must therefore add the values of
// earlier marks before the call and those of later marks after it.
QString Tserialinputout::stateWhere(QVariantList* values) const {
  if (fromSource_) {
    // The copies of the source document's numbers made for this operator.
    *values << sourceKind_;
    return QStringLiteral("vchtype=?");
  }
  // A purchase return's copies of its receipt's numbers (kind 2 rows marked
  // in stock) stand for numbers whose own rows are listed already: offering
  // them too would let a bill take a copy while the number stays in stock.
  const QString received = QStringLiteral("(update_flag=2 and tag=0 and vchtype<>2)");
  if (word_ == QLatin1String("jhthd")) return received;
  // A settlement not taken from a dispatch has no warehouse (and takes none).
  if (word_ == QLatin1String("wtjsd")) return serials::kInStock;
  // Every other line issues from one warehouse and may take only its
  // numbers, received or opening stock.
  *values << ckbm_;
  return serials::kInStock + QStringLiteral(" and ckbm=?");
}

// Replaces the content of values and fills it in the order of the marks. For a warehouse line with
// a number search that is goods, warehouse, operator, search pattern.
QString Tserialinputout::offerWhere(QVariantList* values) {
  *values = {goods_};
  QString w = QStringLiteral("spbm=? and ") + stateWhere(values);
  if (fromSource_) {
    // Copies count only while ticked for this operator, so unticking one also drops it from the
    // list at the next reload.
    w += QStringLiteral(" and checkflag=1 and checkczy=?");
  } else {
    // Numbers ticked by another operator are theirs.
    w += QStringLiteral(" and (checkflag=0 or checkczy=?)");
  }
  *values << op();
  if (!searchSn_.isEmpty()) {
    w += QStringLiteral(" and ") + conn().ciLike(QStringLiteral("sn"));
    *values << db::like_contains(searchSn_);
  }
  if (!searchComment_.isEmpty()) {
    w += QStringLiteral(" and ") + conn().ciLike(QStringLiteral("comment"));
    *values << db::like_contains(searchComment_);
  }
  return w;
}

// Keeps the cursor near its old place when the list shrinks: from row 7 of a list that now has 5
// rows it moves to row 4, the last one.
void Tserialinputout::reload() {
  const int row = current_row();
  QVariantList v;
  list(offerWhere(&v), v, QStringLiteral("sn"));
  if (row >= 0 && ADOQuery1.rowCount() > 0) select_row(qMin(row, ADOQuery1.rowCount() - 1));
}

void Tserialinputout::FormShow() {
  goods_ = sp_info.spbm;
  word_ = serial_djlx;
  ckbm_ = serial_ckbm;
  fromSource_ = false;
  sourceKind_ = 0;
  // Both the line kind and its flag must hold; with the flag off the line is treated as one
  // without a source document.
  if (word_ == QLatin1String("wtjsd") && serial_wtjs) {
    fromSource_ = true;
    sourceKind_ = 29;
  } else if (word_ == QLatin1String("jhthd") && serial_jhthd_src) {
    fromSource_ = true;
    sourceKind_ = 2;
  }
  // A search lasts for one showing; kept longer, it would hide rows of the next goods item.
  searchSn_.clear();
  searchComment_.clear();
  Edit1->clear();
  reload();
  renumber();
}

// Checks and claims in a single update, so two operators cannot both win the row. The state
// condition is tested again because the list may be out of date. Ticking a row one already owns
// succeeds; zero affected rows means the claim failed.
bool Tserialinputout::tick(qint64 id) {
  QVariantList v{op(), id, op()};
  const QString state = stateWhere(&v);
  return conn().execAffected(QStringLiteral("update serial set checkflag=1, checkczy=? where id=? and "
                                            "(checkflag=0 or checkczy=?) and ") +
                                 state,
                             v) == 1;
}

void Tserialinputout::toggle_row(int row) {
  if (row < 0 || row >= ADOQuery1.rowCount()) return;
  const qint64 id = db::to_int64(ADOQuery1.value(row, QStringLiteral("id")));
  const QString sn = ADOQuery1.text(row, QStringLiteral("sn"));
  // The direction comes from the loaded list, not from the table; the updates below carry the
  // owner condition themselves.
  const bool ticked = db::to_int64(ADOQuery1.value(row, QStringLiteral("checkflag"))) == 1;
  bool taken = false;
  guarded([&] {
    if (ticked)
      conn().exec(QStringLiteral("update serial set checkflag=0, checkczy='' where id=? and checkczy=?"), {id, op()});
    else
      taken = !tick(id);
    // Reloads after a failed tick as well, so a row now held by another operator leaves the list.
    reload();
  });
  if (taken) show_info(sn + QStringLiteral(" 已被其他操作员选择"));
}

// First asks whether the number exists at all, whatever its goods or warehouse, and only then
// ticks. An unknown number is reported; a known one that is not on offer passes without a message.
void Tserialinputout::enter_sn(const QString& sn) {
  bool known = count(QStringLiteral("sn=? and ((update_flag=2 or update_flag=0) and tag=0)"), {sn}) != 0;
  if (!known)
    known = count(QStringLiteral("sn=? and (update_flag=5 and tag=-1)"), {sn}) != 0;
  QString message;
  if (!known) {
    message = sn + QStringLiteral(" 不存在");
  } else {
    // Only rows of the list are ticked: a number of other goods, or of another
    // warehouse, ticks nothing.
    QVariantList v;
    // The search texts apply here too, so a number hidden by the current search is not ticked.
    list(offerWhere(&v), v, QStringLiteral("sn"));
    bool lost = false;
    // Does not stop at the first match: if several offered rows carry the number, each unticked
    // one is claimed.
    for (int r = 0; r < ADOQuery1.rowCount(); ++r) {
      if (ADOQuery1.text(r, QStringLiteral("sn")) != sn) continue;
      // Typing a number twice leaves it ticked; it does not toggle.
      if (db::to_int64(ADOQuery1.value(r, QStringLiteral("checkflag"))) == 1) continue;
      if (!tick(db::to_int64(ADOQuery1.value(r, QStringLiteral("id"))))) lost = true;
    }
    if (lost) message = sn + QStringLiteral(" 已被其他操作员选择");
  }
  reload();
  if (!message.isEmpty()) show_info(message);
}

// Counts in the table with the state condition but without the search, so ticks hidden by a search
// still count: 3 ticked with 1 visible gives 3. If the count fails, the dialog stays open.
void Tserialinputout::BitBtn1Click() {
  // The line takes as many numbers as are ticked among those it may take.
  if (!guarded([this] {
        QVariantList v{goods_};
        const QString state = stateWhere(&v);
        v << op();
        serial_count = count(QStringLiteral("spbm=? and ") + state + QStringLiteral(" and checkflag=1 and checkczy=?"), v);
      }))
    return;
  accept();
}

void Tserialinputout::set_search(const QString& sn, const QString& comment) {
  searchSn_ = sn;
  searchComment_ = comment;
  guarded([this] { reload(); });
}

void Tserialinputout::BitBtn3Click() {
  // Cleared first so that a value left by an earlier dialog is not taken for a confirmed search.
  result_flag = 0;
  shell::window<Tserialfilter>()->exec();
  // 取消 keeps the search as it was.
  if (result_flag == 1) set_search(result1, result2);
  // These variables are shared with other dialogs, so the search texts must not stay behind as if
  // they were this dialog's answer.
  result1.clear();
  result2.clear();
  result_flag = 0;
  DBGrid1->setFocus();
}

// Releases every tick this operator holds on the goods, in any warehouse and also outside the
// current search, not just the rows listed.
void Tserialinputout::BitBtn4Click() {
  guarded([this] {
    conn().exec(QStringLiteral("update serial set checkflag=0, checkczy='' where checkflag=1 and spbm=? and "
                               "checkczy=?"),
                {goods_, op()});
    reload();
  });
}

// Both statements are bound to the number given to set_djbh, which must therefore be set before
// the dialog is used.
void Tserialinputout::cancelled() {
  conn().exec(
      QStringLiteral("delete from serial where (update_flag=0 or update_flag=6) and spbm=? and employee=? and djbh=?"),
      {goods_, op(), djbh_});
  conn().exec(QStringLiteral("update serial set checkflag=0, checkczy='' where spbm=? and djbh=? and checkczy=?"),
              {goods_, djbh_, op()});
  serial_count = 0;
}

// ---------------------------------------------------------------- search

Tserialfilter::Tserialfilter(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tserialfilter"));
  setWindowTitle(QStringLiteral("序列号查找"));
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit2 = new QLineEdit(this);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  Edit1->installEventFilter(this);
  Edit2->installEventFilter(this);
  Button1 = shell::make_button(this, QStringLiteral("Button1"), QStringLiteral("确定"), true);
  Button2 = shell::make_button(this, QStringLiteral("Button2"), QStringLiteral("取消"));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("序列号："), Edit1);
  form->addRow(QStringLiteral("说明："), Edit2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  resize(320, 130);
  connect(Button1, &QPushButton::clicked, this, &Tserialfilter::Button1Click);
  connect(Button2, &QPushButton::clicked, this, [this] {
    result_flag = 0;
    reject();
  });
}

// A spontaneous show comes from the window system, such as restoring a minimised window; the typed
// texts are kept then.
void Tserialfilter::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (e->spontaneous()) return;
  Edit1->clear();
  Edit2->clear();
  Edit1->setFocus();
}

// Enter walks from the number to the note to the confirm button. The key is consumed, so it cannot
// press the dialog's default button early.
bool Tserialfilter::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (o == Edit1) {
        Edit2->setFocus();
        return true;
      }
      if (o == Edit2) {
        Button1->setFocus();
        return true;
      }
    }
  }
  return QDialog::eventFilter(o, e);
}

void Tserialfilter::Button1Click() {
  // The typed texts are searched for literally inside the number and the note.
  result1 = Edit1->text().trimmed();
  result2 = Edit2->text().trimmed();
  result_flag = 1;
  accept();
}

// Accepting and rejecting both end here. The fields can be emptied because Button1Click has copied
// their texts before it calls accept().
void Tserialfilter::done(int r) {
  if (r != QDialog::Accepted) result_flag = 0;
  Edit1->clear();
  Edit2->clear();
  QDialog::done(r);
}
