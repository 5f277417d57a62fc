/*
 * Lets the user type opening balances for partners or for cash and bank accounts and stores them
 * together with the current balances built on them. An OpeningSpec names the table, key, columns
 * and pairs of opening and current column, so one dialog serves both lists. Typed values stay in
 * typed_, by key, until saving; a proxy lays them over the stored rows, and the footers, the print
 * and the save read them from there too. write_openings applies the changes in one transaction.
 */
#include "payments/openings.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

#include "platform/db/dataset.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/grid.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/engine/openings.h"
#include "shell/engine/posting.h"
#include "shell/engine/save_steps.h"
#include "shell/mainform.h"
#include "shell/login/widgets.h"
#include "shell/print/print.h"
#include "shell/registry.h"
#include "shell/shared_state.h"

namespace payments {

// The captions hold one entry more than the shown columns, because the first belongs to the key.
// The list statement must contain " order by", since reload cuts it at that text.
const OpeningSpec& partner_openings() {
  static const OpeningSpec s{"Tqcysyf",
                             "期初应收应付",
                             "wldwbm",
                             "dwbm",
                             "select dwbm,dwmc,qcys,qcyf,dh,lxr from wldwbm where zz=0 order by dwbm",
                             {"dwmc"},
                             {"单位编码", "单位名称"},
                             {{"qcys", "qmys", "期初应收金额"}, {"qcyf", "qmyf", "期初应付金额"}},
                             {"dh", "lxr"},
                             {"电话", "联系人"},
                             "qcysyf",
                             true,
                             shell::CodeKind::Partner};
  return s;
}

// One pair, no trailing columns and no filters, so the radio buttons are never made and their
// pointers have to be tested before use.
const OpeningSpec& account_openings() {
  static const OpeningSpec s{"Tqcxjyh",  "期初现金银行", "xjyhbm",   "bm", "select bm,mc,qcye from xjyhbm order by bm",
                             {"mc"},     {"编码", "现金银行名称"}, {{"qcye", "qmye", "期初金额"}}, {}, {}, "qcxjyh",
                             false,     shell::CodeKind::Account};
  return s;
}

// An empty result means success, any other text is the refusal to show. Database errors are not
// caught here but reach save_data. The commit comes only after the last change has passed its
// checks.
QString write_openings(const OpeningSpec& spec, const QList<OpeningChange>& changes) {
  if (changes.isEmpty()) return QString();
  db::Connection& c = account_db();
  db::Transaction t(c);
  // Asked again inside the transaction, because the books may have been opened elsewhere since the
  // values were typed.
  if (!shell::lock_openings(c)) return shell::kBooksOpened;
  c.lockTable(QLatin1String(spec.table));
  for (const OpeningChange& ch : changes) {
    const OpeningPair& p = spec.pairs[ch.pair];
    const QString key = QLatin1String(spec.key), opening = QLatin1String(p.opening), current = QLatin1String(p.current);
    if (const QString refused = shell::check_written(QLatin1String(spec.table), {{key, ch.key}, {opening, ch.value}});
        !refused.isEmpty())
      return refused;
    // Read again under the lock: the current balance moves by the change
    // from the opening as stored, whatever was shown.
    const QVariant moved = c.scalar(
        QStringLiteral("select %1+?-%2 from %3 where %4=?").arg(current, opening, QLatin1String(spec.table), key),
        {ch.value, ch.key});
    // Deleted by another workstation since the list was read.
    if (moved.isNull()) return shell::record_missing(spec.record, ch.key);
    // The new current balance is derived, so it can fail the check although the typed opening
    // passed. With 100 stored as opening, 250 as current and 130 typed, it is 250+130-100=280.
    if (const QString refused = shell::check_written(QLatin1String(spec.table), {{current, moved}});
        !refused.isEmpty())
      return refused;
    // Opening and current balance change in one statement, so neither can be stored without the
    // other.
    c.exec(QStringLiteral("update %1 set %2=?, %3=? where %4=?").arg(QLatin1String(spec.table), current, opening, key),
           {as_written(db::to_double(moved)), ch.value, ch.key});
  }
  t.commit();
  return QString();
}

// The stored rows with what was typed laid over them; the openings take
// typing only while the books are not opened. Rows typed out of the filter's
// reach are hidden as they are typed no further (the filter applies anew
// when chosen).
class OpeningView : public QSortFilterProxyModel {
 public:
  OpeningView(OpeningBalanceList* list) : QSortFilterProxyModel(list), list_(list) { setDynamicSortFilter(false); }
  // Gives the index of the pair whose opening column this is, ignoring case, or -1 for key, names
  // and trailing columns, which keeps those read-only. The proxy does not reorder columns, so a
  // view column is valid in the source as well.
  int pair_of(int column) const {
    const QString f = sourceModel()->headerData(column, Qt::Horizontal, ui::FieldNameRole).toString();
    for (int k = 0; k < list_->spec_.pairs.size(); ++k)
      if (f.compare(QLatin1String(list_->spec_.pairs[k].opening), Qt::CaseInsensitive) == 0) return k;
    return -1;
  }
  // Expects a source row, so callers holding a view index map it first. Typed values go by key
  // because row numbers change with the filter.
  QString key(int sourceRow) const {
    return list_->ADOQuery1->value(sourceRow, QLatin1String(list_->spec_.key)).toString();
  }
  QVariant data(const QModelIndex& i, int role) const override {
    if (i.isValid() && (role == Qt::DisplayRole || role == Qt::EditRole)) {
      const int k = pair_of(i.column());
      if (k >= 0) {
        // A key found in typed_ supplies both of a partner's amounts from there, also the one not
        // typed, since the entry starts out with the stored values.
        const auto it = list_->typed_.constFind(key(mapToSource(i).row()));
        if (it != list_->typed_.constEnd()) return it->now[k];
      }
    }
    return QSortFilterProxyModel::data(i, role);
  }
  Qt::ItemFlags flags(const QModelIndex& i) const override {
    Qt::ItemFlags f = QSortFilterProxyModel::flags(i);
    if (i.isValid() && pair_of(i.column()) >= 0 && list_->may_edit()) f |= Qt::ItemIsEditable;
    return f;
  }
  // The value goes to typed_ and not into the source model, so the source sends no signal and the
  // view must announce the change itself.
  bool setData(const QModelIndex& i, const QVariant& v, int role) override {
    if (role != Qt::EditRole || pair_of(i.column()) < 0) return false;
    if (!list_->type_opening(key(mapToSource(i).row()), pair_of(i.column()), v.toString())) return false;
    emit dataChanged(i, i);
    return true;
  }

 protected:
  // A row without typed values has already met the SQL condition in reload, so it is accepted
  // untested.
  bool filterAcceptsRow(int row, const QModelIndex&) const override {
    const auto it = list_->typed_.constFind(key(row));
    return it == list_->typed_.constEnd() || list_->passes(it->now);
  }

 private:
  OpeningBalanceList* list_;
};

OpeningBalanceList::OpeningBalanceList(const OpeningSpec& spec, QWidget* parent) : QDialog(parent), spec_(spec) {
  setObjectName(QLatin1String(spec.window));
  setWindowTitle(QString::fromUtf8(spec.title));
  resize(760, 520);
  QVector<db::ChunkedModel::Column> cols;
  // captions[0] is the key's, hence the offset of one for the shown columns; the trailing columns
  // have a caption list of their own.
  cols.push_back({QLatin1String(spec.key), QString::fromUtf8(spec.captions[0])});
  for (int i = 0; i < spec.shown.size(); ++i)
    cols.push_back({QLatin1String(spec.shown[i]), QString::fromUtf8(spec.captions[i + 1])});
  for (const OpeningPair& p : spec.pairs) cols.push_back({QLatin1String(p.opening), QString::fromUtf8(p.caption)});
  for (int i = 0; i < spec.after.size(); ++i)
    cols.push_back({QLatin1String(spec.after[i]), QString::fromUtf8(spec.after_captions[i])});
  ADOQuery1 = new db::ChunkedModel(this);
  ADOQuery1->setColumns(cols);
  view_ = new OpeningView(this);
  view_->setSourceModel(ADOQuery1);
  dxDBGrid1 = new ui::Grid(this);
  dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
  dxDBGrid1->setModel(view_);
  dxDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  dxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  dxDBGrid1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                             QAbstractItemView::DoubleClicked);
  // The current row stands out in aqua.
  dxDBGrid1->setStyleSheet(QStringLiteral("QTableView { selection-background-color: aqua; selection-color: black; }"));
  dxDBGrid1->horizontalHeader()->setDefaultSectionSize(120);
  for (const OpeningPair& p : spec.pairs) dxDBGrid1->setDisplayMask(QLatin1String(p.opening), QStringLiteral("0.##"));
  // The first shown column, the name, takes the width left over by the others.
  dxDBGrid1->horizontalHeader()->setSectionResizeMode(dxDBGrid1->fieldColumn(QLatin1String(spec.shown[0])),
                                                      QHeaderView::Stretch);

  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("打印预览"));
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("保存退出"), !spec.filters);
  auto* buttons = new QHBoxLayout;
  if (spec.filters) {
    RadioButton1 = new QRadioButton(QStringLiteral("全部"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("金额为0"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton3 = new QRadioButton(QStringLiteral("金额不为0"), this);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    int k = 0;
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3}) {
      buttons->addWidget(r);
      // k is captured by value and gives each button its filter number: 0 for all, 1 for zero, 2
      // for not zero, as passes and reload read it.
      connect(r, &QRadioButton::clicked, this, [this, k] { set_filter(k); });
      ++k;
    }
  }
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(dxDBGrid1, 1);
  layout->addLayout(buttons);
  connect(view_, &QAbstractItemModel::dataChanged, this, &OpeningBalanceList::footers);
  connect(BitBtn1, &QPushButton::clicked, this, &OpeningBalanceList::print_list);
  // The dialog closes only after a successful save; otherwise it stays open with the typed values.
  connect(BitBtn2, &QPushButton::clicked, this, [this] {
    if (save_data()) accept();
  });
}

// Read at each call, so typing is refused as soon as okflag is set, even in a dialog already open.
bool OpeningBalanceList::may_edit() const { return !sys_config.okflag; }

void OpeningBalanceList::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A spontaneous show comes from the window system, for example on restoring a minimised window.
  // Running FormShow then would throw away the typed values.
  if (!e->spontaneous()) FormShow();
}

void OpeningBalanceList::FormShow() {
  // The partner list lies over the main window; the account list keeps its
  // place in the middle of it.
  if (QWidget* main = shell::window_parent()) {
    const QRect g = main->geometry();
    if (spec_.filters) shell::place_in_main_area(this, QSize(640, 400));
    else move(g.center() - rect().center());
  }
  // Cleared before reload, because the proxy's filter and the footers both read typed_ and which_.
  typed_.clear();
  which_ = 0;
  // setChecked does not emit clicked, so set_filter is not triggered and the list is read just
  // once, below.
  if (RadioButton1) RadioButton1->setChecked(true);
  reload();
  if (view_->rowCount() > 0)
    dxDBGrid1->setCurrentIndex(view_->index(0, dxDBGrid1->fieldColumn(QLatin1String(spec_.pairs[0].opening))));
  dxDBGrid1->setFocus();
}

// Filter 1 wants each amount to be zero, filter 2 at least one that is not: amounts 0 and 25 fail
// the first and pass the second. Rounding to six places keeps tiny floating-point remainders from
// counting as an amount.
bool OpeningBalanceList::passes(const QVector<double>& v) const {
  if (which_ == 0) return true;
  bool zero = true;
  for (double x : v) zero = zero && text::round6(x) == 0;
  return which_ == 1 ? zero : !zero;
}

// The filter on the stored values in SQL; rows typed since are judged by
// what was typed (OpeningView).
void OpeningBalanceList::reload() {
  QStringList zero, nonzero;
  for (const OpeningPair& p : spec_.pairs) {
    zero << QLatin1String(p.opening) + QStringLiteral("=0");
    nonzero << QLatin1String(p.opening) + QStringLiteral("<>0");
  }
  QString sql = QString::fromLatin1(spec_.list);
  // The ordering is cut off because the statement becomes a subquery here and in read_totals; the
  // key column is handed to setQuery instead.
  sql.truncate(sql.indexOf(QLatin1String(" order by")));
  if (which_ != 0) {
    // The same rule as in passes: "and" for zero, "or" for not zero. For partners this gives
    // "qcys=0 and qcyf=0" or "qcys<>0 or qcyf<>0".
    const QString cond = which_ == 1 ? zero.join(QStringLiteral(" and ")) : nonzero.join(QStringLiteral(" or "));
    sql = QStringLiteral("select * from (%1) f where %2").arg(sql, cond);
  }
  try {
    ADOQuery1->setQuery(account_db(), sql, {}, QLatin1String(spec_.key));
  } catch (const db::DbError& e) {
    ADOQuery1->clear();
    show_message(e.message(), true);
  }
  // Makes the proxy judge the rows again under the new which_, as it does not refilter by itself
  // when data changes.
  view_->invalidate();
  read_totals();
  footers();
}

// The totals of every row of the filter come from SQL when the list is
// read; the footers show them with the typed values in place of the stored.
void OpeningBalanceList::read_totals() {
  const int n = spec_.pairs.size();
  QStringList sums;
  // A sum over no rows is null in SQL; coalesce turns it into 0.
  for (const OpeningPair& p : spec_.pairs) sums << QStringLiteral("coalesce(sum(%1),0)").arg(QLatin1String(p.opening));
  // Reset before the query, so that an empty statement or an error leaves zeros and not the
  // figures of the previous filter.
  base_count_ = 0;
  base_total_.fill(0.0, n);
  if (ADOQuery1->sql().isEmpty()) return;
  try {
    db::Query q =
        account_db().run(QStringLiteral("select count(*),%1 from (%2) t").arg(sums.join(','), ADOQuery1->sql()));
    if (q.next()) {
      base_count_ = q.value(0).toDouble();
      for (int k = 0; k < n; ++k) base_total_[k] = q.value(k + 1).toDouble();
    }
  } catch (const db::DbError& e) {
    qWarning("opening totals: %s", e.what());
  }
}

void OpeningBalanceList::footers() {
  const int n = spec_.pairs.size();
  double count = base_count_;
  QVector<double> total = base_total_;
  total.resize(n);
  // Corrects the SQL totals by the typed rows, each judged once with its stored and once with its
  // typed values. Under filter 2, 100 changed to 130 leaves the count and adds 30; 100 changed to
  // 0 lowers the count by 1 and the total by 100.
  for (const Typed& t : typed_) {
    const bool was = passes(t.shown), is = passes(t.now);
    count += int(is) - int(was);
    for (int k = 0; k < n; ++k) total[k] += (is ? t.now[k] : 0) - (was ? t.shown[k] : 0);
  }
  dxDBGrid1->setFooterText(QLatin1String(spec_.key), QStringLiteral("合计"));
  dxDBGrid1->setFooterText(QLatin1String(spec_.shown[0]), QString::number(qint64(count)));
  for (int k = 0; k < n; ++k)
    dxDBGrid1->setFooterText(QLatin1String(spec_.pairs[k].opening), text::format_mask(total[k], QStringLiteral("0.##")));
}

// Asks the database and not the grid, so the values are current. No value means that the row no
// longer exists.
std::optional<QVector<double>> OpeningBalanceList::stored(const QString& key) const {
  QStringList cols;
  for (const OpeningPair& p : spec_.pairs) cols << QLatin1String(p.opening);
  db::Query q = account_db().run(QStringLiteral("select %1 from %2 where %3=?")
                                     .arg(cols.join(','), QLatin1String(spec_.table), QLatin1String(spec_.key)),
                                 {key});
  if (!q.next()) return std::nullopt;
  QVector<double> v;
  for (int k = 0; k < cols.size(); ++k) v << db::to_double(q.value(k));
  return v;
}

// A typed value goes before the stored one; a key that does not exist gives 0.
double OpeningBalanceList::opening(const QString& key, int pair) {
  const auto it = typed_.constFind(key);
  if (it != typed_.constEnd()) return it->now.value(pair);
  const std::optional<QVector<double>> s = stored(key);
  return s ? s->value(pair) : 0.0;
}

// Empty text counts as 0. Text that is no number, a value out of range or a key no longer stored
// gives false and leaves typed_ unchanged.
bool OpeningBalanceList::type_opening(const QString& key, int pair, const QString& text) {
  if (!may_edit() || pair < 0 || pair >= spec_.pairs.size()) return false;
  const QString t = text.trimmed();
  bool ok = true;
  const double v = t.isEmpty() ? 0.0 : t.toDouble(&ok);
  if (!ok || !text::number_in_range(v)) return false;
  auto it = typed_.find(key);
  if (it == typed_.end()) {
    std::optional<QVector<double>> s;
    try {
      s = stored(key);
    } catch (const db::DbError& e) {
      show_message(e.message(), true);
    }
    if (!s) return false;
    // The first entry for a key records the stored amounts twice: shown stays as the basis for
    // comparison, now takes the typing.
    it = typed_.insert(key, Typed{*s, *s});
  }
  // Kept to two decimals, so 12.344 becomes 12.34.
  it->now[pair] = text::round_to(v, 2);
  footers();
  return true;
}

// Lists one change per pair that differs from its stored value, so an amount typed back to what it
// was is not written. Sorting the keys gives the updates a fixed order.
QList<OpeningChange> OpeningBalanceList::changes() const {
  QList<OpeningChange> out;
  QStringList keys = typed_.keys();
  keys.sort();
  for (const QString& key : keys) {
    const Typed& t = typed_[key];
    for (int k = 0; k < spec_.pairs.size(); ++k)
      if (text::round6(t.now[k] - t.shown[k]) != 0) out << OpeningChange{key, k, t.now[k]};
  }
  return out;
}

bool OpeningBalanceList::save_data() {
  if (RadioButton1) RadioButton1->setChecked(true);
  try {
    // After a refusal or a database error typed_ is untouched, so the user can correct the entry
    // and save again.
    if (const QString refused = write_openings(spec_, changes()); !refused.isEmpty()) {
      show_info(refused);
      return false;
    }
  } catch (const db::DbError& e) {
    show_message(e.message(), true);
    return false;
  }
  // What is stored now is what a further save compares with.
  for (Typed& t : typed_) t.shown = t.now;
  // Checking the button above did not run set_filter, so which_ may still hold the former filter.
  if (which_ != 0) set_filter(0);
  return true;
}

void OpeningBalanceList::set_filter(int which) {
  which_ = which;
  reload();
}

int OpeningBalanceList::visible_rows() const { return view_->rowCount(); }

// The whole list as filtered, with the typed values, read for the print.
void OpeningBalanceList::print_list() {
  db::Dataset rows;
  try {
    rows.load(account_db(), ADOQuery1->orderedSql());
  } catch (const db::DbError& e) {
    show_message(e.message(), true);
    return;
  }
  // Runs from the last row to the first, because deleting a row shifts those after it. Typed rows
  // that no longer fit the filter are dropped, the others get their typed amounts.
  for (int r = rows.rowCount() - 1; r >= 0; --r) {
    const auto it = typed_.constFind(rows.text(r, QLatin1String(spec_.key)));
    if (it == typed_.constEnd()) continue;
    if (!passes(it->now)) {
      rows.deleteRow(r);
      continue;
    }
    for (int k = 0; k < spec_.pairs.size(); ++k) rows.setValue(r, QLatin1String(spec_.pairs[k].opening), it->now[k]);
  }
  shell::print_rows(rows, QLatin1String(spec_.print_key), {}, QStringLiteral("-100"), {.view = dxDBGrid1});
  dxDBGrid1->setFocus();
}

// accept and reject both end here, so unsaved typing is dropped however the dialog is closed.
void OpeningBalanceList::done(int r) {
  ADOQuery1->clear();
  typed_.clear();
  QDialog::done(r);
}

}  // namespace payments

// The two windows differ only in their spec; showing, typing, saving and printing come from the
// base class.
Tqcysyf::Tqcysyf(QWidget* parent) : payments::OpeningBalanceList(payments::partner_openings(), parent) {}
Tqcxjyh::Tqcxjyh(QWidget* parent) : payments::OpeningBalanceList(payments::account_openings(), parent) {}
