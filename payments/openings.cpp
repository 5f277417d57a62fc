#include "payments/openings.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

#include "platform/db/datasetmodel.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/grid.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/mainform.h"
#include "shell/login/widgets.h"
#include "shell/print/print.h"
#include "shell/registry.h"
#include "shell/shared_state.h"

namespace payments {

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
                             true};
  return s;
}

const OpeningSpec& account_openings() {
  static const OpeningSpec s{"Tqcxjyh",  "期初现金银行", "xjyhbm",   "bm", "select bm,mc,qcye from xjyhbm order by bm",
                             {"mc"},     {"编码", "现金银行名称"}, {{"qcye", "qmye", "期初金额"}}, {}, {}, "qcxjyh",
                             false};
  return s;
}

void write_openings(const OpeningSpec& spec, const QList<OpeningChange>& changes) {
  if (changes.isEmpty()) return;
  db::Connection& c = account_db();
  db::Transaction t(c);
  c.lockTable(QLatin1String(spec.table));
  for (const OpeningChange& ch : changes) {
    const OpeningPair& p = spec.pairs[ch.pair];
    // Read again under the lock: the current balance moves by the change
    // from the opening as stored, whatever was shown.
    c.exec(QStringLiteral("update %1 set %2=%2+?-%3, %3=? where %4=?")
               .arg(QLatin1String(spec.table), QLatin1String(p.current), QLatin1String(p.opening),
                    QLatin1String(spec.key)),
           {ch.value, ch.value, ch.key});
  }
  t.commit();
}

// Typing goes through the list's rule; the openings take typing only while
// the books are not opened.
class OpeningListModel : public db::DatasetModel {
 public:
  OpeningListModel(db::Dataset* ds, OpeningBalanceList* list, const OpeningSpec& spec)
      : db::DatasetModel(ds, list), list_(list), spec_(spec) {}
  int pair_of(const QModelIndex& i) const {
    const QString f = headerData(i.column(), Qt::Horizontal, ui::FieldNameRole).toString();
    for (int k = 0; k < spec_.pairs.size(); ++k)
      if (f.compare(QLatin1String(spec_.pairs[k].opening), Qt::CaseInsensitive) == 0) return k;
    return -1;
  }
  Qt::ItemFlags flags(const QModelIndex& i) const override {
    Qt::ItemFlags f = db::DatasetModel::flags(i);
    if (!list_->may_edit()) f &= ~Qt::ItemIsEditable;
    return f;
  }
  bool setData(const QModelIndex& i, const QVariant& v, int role) override {
    if (role != Qt::EditRole || pair_of(i) < 0) return false;
    return list_->type_opening(i.row(), pair_of(i), v.toString());
  }

 private:
  OpeningBalanceList* list_;
  const OpeningSpec& spec_;
};

namespace {

// 金额为0: every opening 0; 金额不为0: any opening other than 0. The rows
// stay as filtered while typing; a new filter applies the values as typed.
class OpeningFilter : public QSortFilterProxyModel {
 public:
  OpeningFilter(const db::Dataset* ds, const OpeningSpec& spec, QObject* parent)
      : QSortFilterProxyModel(parent), ds_(ds), spec_(spec) {
    setDynamicSortFilter(false);
  }
  void set(int which) {
    which_ = which;
    invalidateFilter();
  }
  int which() const { return which_; }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex&) const override {
    if (which_ == 0) return true;
    bool zero = true;
    for (const OpeningPair& p : spec_.pairs) zero = zero && ds_->number(row, QLatin1String(p.opening)) == 0;
    return which_ == 1 ? zero : !zero;
  }

 private:
  const db::Dataset* ds_;
  const OpeningSpec& spec_;
  int which_ = 0;
};

}  // namespace

OpeningBalanceList::OpeningBalanceList(const OpeningSpec& spec, QWidget* parent) : QDialog(parent), spec_(spec) {
  setObjectName(QLatin1String(spec.window));
  setWindowTitle(QString::fromUtf8(spec.title));
  resize(760, 520);
  QVector<db::DatasetModel::Column> cols;
  cols.push_back({QLatin1String(spec.key), QString::fromUtf8(spec.captions[0]), false});
  for (int i = 0; i < spec.shown.size(); ++i)
    cols.push_back({QLatin1String(spec.shown[i]), QString::fromUtf8(spec.captions[i + 1]), false});
  for (const OpeningPair& p : spec.pairs) cols.push_back({QLatin1String(p.opening), QString::fromUtf8(p.caption), true});
  for (int i = 0; i < spec.after.size(); ++i)
    cols.push_back({QLatin1String(spec.after[i]), QString::fromUtf8(spec.after_captions[i]), false});
  model_ = new OpeningListModel(&ADOQuery1, this, spec);
  model_->setColumns(cols);
  proxy_ = new OpeningFilter(&ADOQuery1, spec, this);
  proxy_->setSourceModel(model_);
  dxDBGrid1 = new ui::Grid(this);
  dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
  dxDBGrid1->setModel(proxy_);
  dxDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  dxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  dxDBGrid1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                             QAbstractItemView::DoubleClicked);
  // The current row stands out in aqua.
  dxDBGrid1->setStyleSheet(QStringLiteral("QTableView { selection-background-color: aqua; selection-color: black; }"));
  dxDBGrid1->horizontalHeader()->setDefaultSectionSize(120);
  dxDBGrid1->setFooterText(QLatin1String(spec.key), QStringLiteral("合计"));
  dxDBGrid1->setFooterCount(QLatin1String(spec.shown[0]));
  for (const OpeningPair& p : spec.pairs) {
    dxDBGrid1->setDisplayMask(QLatin1String(p.opening), QStringLiteral("0.##"));
    dxDBGrid1->setFooterSum(QLatin1String(p.opening), QStringLiteral("0.##"));
  }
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
  connect(BitBtn1, &QPushButton::clicked, this, &OpeningBalanceList::print_list);
  connect(BitBtn2, &QPushButton::clicked, this, [this] {
    if (save_data()) accept();
  });
}

bool OpeningBalanceList::may_edit() const { return !sys_config.okflag; }

void OpeningBalanceList::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void OpeningBalanceList::FormShow() {
  // The partner list lies over the main window; the account list keeps its
  // place in the middle of it.
  if (QWidget* main = shell::window_parent()) {
    const QRect g = main->geometry();
    if (spec_.filters) setGeometry(g.x(), g.y() + 50, qMax(640, g.width() - 8), qMax(400, g.height() - 58));
    else move(g.center() - rect().center());
  }
  set_filter(0);
  try {
    ADOQuery1.load(account_db(), QString::fromLatin1(spec_.list));
  } catch (const db::DbError& e) {
    ADOQuery1.clear();
    show_message(e.message(), true);
  }
  loaded_.resize(ADOQuery1.rowCount());
  for (int row = 0; row < ADOQuery1.rowCount(); ++row) {
    QVector<double>& v = loaded_[row];
    v.resize(spec_.pairs.size());
    for (int k = 0; k < spec_.pairs.size(); ++k) v[k] = ADOQuery1.number(row, QLatin1String(spec_.pairs[k].opening));
  }
  if (RadioButton1) RadioButton1->setChecked(true);
  if (ADOQuery1.rowCount() > 0) dxDBGrid1->setCurrentIndex(proxy_->index(0, dxDBGrid1->fieldColumn(QLatin1String(spec_.pairs[0].opening))));
  dxDBGrid1->setFocus();
}

bool OpeningBalanceList::type_opening(int row, int pair, const QString& text) {
  if (!may_edit() || row < 0 || row >= ADOQuery1.rowCount() || pair < 0 || pair >= spec_.pairs.size()) return false;
  const QString t = text.trimmed();
  bool ok = true;
  const double v = t.isEmpty() ? 0.0 : t.toDouble(&ok);
  if (!ok) return false;
  ADOQuery1.setValue(row, QLatin1String(spec_.pairs[pair].opening), text::round_to(v, 2));
  return true;
}

QList<OpeningChange> OpeningBalanceList::changes() const {
  QList<OpeningChange> out;
  for (int row = 0; row < ADOQuery1.rowCount() && row < loaded_.size(); ++row)
    for (int k = 0; k < spec_.pairs.size(); ++k) {
      const double now = ADOQuery1.number(row, QLatin1String(spec_.pairs[k].opening));
      if (text::round6(now - loaded_[row][k]) != 0)
        out << OpeningChange{ADOQuery1.text(row, QLatin1String(spec_.key)), k, now};
    }
  return out;
}

bool OpeningBalanceList::save_data() {
  // Every row is visited, the filtered-out ones too.
  if (RadioButton1) RadioButton1->setChecked(true);
  set_filter(0);
  try {
    write_openings(spec_, changes());
  } catch (const db::DbError& e) {
    show_message(e.message(), true);
    return false;
  }
  // What is stored now is what the next save compares with.
  for (int row = 0; row < ADOQuery1.rowCount() && row < loaded_.size(); ++row)
    for (int k = 0; k < spec_.pairs.size(); ++k) loaded_[row][k] = ADOQuery1.number(row, QLatin1String(spec_.pairs[k].opening));
  return true;
}

void OpeningBalanceList::set_filter(int which) { static_cast<OpeningFilter*>(proxy_)->set(which); }

int OpeningBalanceList::visible_rows() const { return proxy_->rowCount(); }

void OpeningBalanceList::print_list() {
  shell::print_rows(ADOQuery1, QLatin1String(spec_.print_key), {}, QStringLiteral("-100"), {.view = dxDBGrid1});
  dxDBGrid1->setFocus();
}

void OpeningBalanceList::done(int r) {
  ADOQuery1.clear();
  loaded_.clear();
  QDialog::done(r);
}

}  // namespace payments

Tqcysyf::Tqcysyf(QWidget* parent) : payments::OpeningBalanceList(payments::partner_openings(), parent) {}
Tqcxjyh::Tqcxjyh(QWidget* parent) : payments::OpeningBalanceList(payments::account_openings(), parent) {}
