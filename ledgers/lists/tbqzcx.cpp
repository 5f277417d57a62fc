/*
 * Finds stocked batches that reach their expiry date by the business date plus a chosen number of
 * days. Unlike a list that filters rows already read, each change of warehouse or day count goes
 * through show_ini, which builds and runs the query again. The SQL differs by database engine in
 * the expiry expression and by user right in the cost column. From the current row the window
 * hands over to the goods record or to the stock ledger through shared variables, which have to be
 * filled before the other window is opened.
 */
#include "ledgers/lists/tbqzcx.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/period_picker.h"
#include "shell/rights.h"
#include "shell/shared_state.h"

namespace {

// The expiry date: the production date plus the shelf life in days, as the
// stored date text compares on either engine (null without a production date).
QString expiry_sql(db::Engine engine) {
  // Both forms rely on the aliases a (batch) and b (goods) of show_ini's query. A batch produced
  // on 1 March with a shelf life of 30 days gives 31 March; SQLite gets there with the modifier
  // '30 days', put together from the number and the text.
  return engine == db::Engine::PostgreSQL ? QStringLiteral("(a.scrq + b.bzq * interval '1 day')")
                                          : QStringLiteral("datetime(a.scrq, b.bzq || ' days')");
}

// The field names are those of show_ini's select, where dqrq, ckmc and the possibly hidden jj are
// aliases. id and ckbm are selected as well without being shown: batchClick needs both, and the
// order uses ckbm.
const QVector<views::DocListColumn> kColumns = {
    {"spbm", "商品编码", views::Footer::None, nullptr, 110},
    {"spmc", "商品名称", views::Footer::None, nullptr, 200},
    {"bzq", "保质期"},
    {"sl", "数量"},
    {"jj", "进价"},
    {"ph", "批号", views::Footer::None, nullptr, 110},
    {"scrq", "生产日期", views::Footer::None, nullptr, 90},
    {"dqrq", "到期日期", views::Footer::None, nullptr, 90},
    {"ckmc", "仓库", views::Footer::None, nullptr, 120}};

}  // namespace

Tbqzcx::Tbqzcx(QWidget* parent) : DocListBase(QStringLiteral("Tbqzcx"), QStringLiteral("保质期查询"), kColumns, parent) {
  list.kindField.clear();      // batches, not documents
  list.reversedField.clear();
  // Always by warehouse, then by batch row; the titles do not sort.
  disconnect(dxDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &DocListBase::sort_by_column);
  list.setOrder(QStringLiteral("ckbm"), Qt::AscendingOrder);  // nothing read yet
  for (const char* f : {"scrq", "dqrq"}) dxDBGrid1->setDateField(QString::fromLatin1(f));

  warehouse = new shell::ConditionBox(shell::PeriodCondition::Warehouse, this);
  Label1 = warehouse->label;
  Label1->setObjectName(QStringLiteral("Label1"));
  Edit1 = warehouse->box;
  Edit1->setObjectName(QStringLiteral("Edit1"));
  SpinEdit1 = new QSpinBox(this);
  SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
  // 0 is a valid choice and asks for what is due by the business date itself.
  SpinEdit1->setRange(0, 600);
  // Set before valueChanged is connected, so building the window runs no query.
  SpinEdit1->setValue(1);
  Button1 = shell::make_button(this, QStringLiteral("Button1"), QStringLiteral("商品详情"));
  Button2 = shell::make_button(this, QStringLiteral("Button2"), QStringLiteral("批次明细"));
  Button3 = shell::make_button(this, QStringLiteral("Button3"), QStringLiteral("打印预览"));
  Button4 = shell::make_button(this, QStringLiteral("Button4"), QStringLiteral("退出"));

  auto* top = new QHBoxLayout;
  top->addWidget(Label1);
  top->addWidget(Edit1);
  top->addSpacing(16);
  top->addWidget(new QLabel(QStringLiteral("预计"), this));
  top->addWidget(SpinEdit1);
  top->addWidget(new QLabel(QStringLiteral("天后"), this));
  top->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {Button1, Button2, Button3, Button4}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(dxDBGrid1, 1);
  layout->addLayout(buttons);

  // A warehouse chosen or put back to all reads again; the grid keeps the focus.
  connect(warehouse, &shell::ConditionBox::changed, this, &Tbqzcx::show_ini);
  connect(Edit1, &ui::ButtonEdit::buttonClicked, dxDBGrid1, qOverload<>(&QWidget::setFocus));
  // Each change of the day count reads again (typed digits too).
  connect(SpinEdit1, &QSpinBox::valueChanged, this, [this] {
    // A change made while the window is hidden needs no query, because FormShow reads when it is
    // shown.
    if (isVisible()) show_ini();
  });
  connect(SpinEdit1, &QSpinBox::editingFinished, this, [this] { show_ini(); });
  connect(Button1, &QPushButton::clicked, this, &Tbqzcx::goodsClick);
  connect(Button2, &QPushButton::clicked, this, &Tbqzcx::batchClick);
  connect(Button3, &QPushButton::clicked, this, &Tbqzcx::printClick);
  connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
}

void Tbqzcx::showEvent(QShowEvent* e) {
  DocListBase::showEvent(e);
  // Only a show from the program starts over; one from the window system, such as restoring, keeps
  // the chosen warehouse.
  if (!e->spontaneous()) FormShow();
}

// The warehouse goes back to all before the read, while the day count keeps its last value.
void Tbqzcx::FormShow() {
  place();
  warehouse->reset();
  show_ini();
}

void Tbqzcx::show_ini() {
  db::Connection& c = account_db();
  // With a business date of 10 March and 5 days the limit is 15 March: a batch expiring on 12
  // March is listed, one expiring on 20 March is not. There is no lower limit, so one that expired
  // on 1 March is listed too.
  const QString limit = db::date_text(login_date.date().addDays(SpinEdit1->value()));
  const QString expiry = expiry_sql(c.engine());
  // The batch cost only for those who may see costs; the column stays.
  const QString cost = shell::current_rights().has(28) ? QStringLiteral("a.jj") : QStringLiteral("0.0");
  // Only fixed SQL fragments are put in through %1 and %2; the limit and the warehouse code are
  // bound as values. %2 stands twice, so the date shown and the date compared are the same
  // expression. A null expiry fails the comparison and drops the batch.
  QString sql = QStringLiteral(
                    "select a.id,a.spbm,b.spmc,a.ckbm,b.bzq,a.sl,%1 as jj,a.ph,a.scrq,%2 as dqrq,"
                    "(select k.ckmc from ckbm k where k.ckbm=a.ckbm) as ckmc "
                    "from sppctz a join spbm b on b.spbm=a.spbm where a.sl>0 and b.bzq>0 and %2 <= ?")
                    .arg(cost, expiry);
  // The values follow the order of the question marks: the limit first, then the warehouse if one
  // is held.
  QVariantList values{limit};
  if (!warehouse->code().isEmpty()) {
    sql += QStringLiteral(" and a.ckbm=?");
    values << warehouse->code();
  }
  set_source(sql, values);
  dxDBGrid1->setFocus();
}

void Tbqzcx::goodsClick() {
  if (!empty()) {
    const QString code = current_value(QStringLiteral("spbm")).toString();
    // open_mode 3 asks for viewing only; it and the goods code are set before the window opens.
    open_mode = 3;
    para1 = code;
    if (!code.isEmpty()) show_registered_window(QStringLiteral("Tspbm1"));
  }
  dxDBGrid1->setFocus();
}

void Tbqzcx::batchClick() {
  if (empty()) return;
  // The id is taken from the row before the period window opens, and later names the exact batch
  // whose cost is looked up.
  const qint64 id = db::to_int64(current_value(QStringLiteral("id")));
  // The flag is shared, so it is cleared to tell a confirmed period from an old result; after a
  // cancel the ledger is not opened.
  result_flag = 0;
  show_registered_window(QStringLiteral("Txzrq"));
  if (result_flag != 0) {
    para1 = result1;
    para2 = result2;
    // Goods, warehouse, batch number and production date together with cost and quantity describe
    // the batch to the ledger, so all of them are filled before Tkcmxz is shown.
    para3 = current_value(QStringLiteral("spbm")).toString();
    para4 = current_value(QStringLiteral("ckbm")).toString();
    para5 = current_value(QStringLiteral("ph")).toString();
    const QDate made = db::to_date(current_value(QStringLiteral("scrq")));
    // A missing production date is passed as empty text.
    para6 = made.isValid() ? made.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    // The ledger finds the batch by its cost, which the list may show as 0.
    try {
      // Read from the table by id, because without right 28 the list carries 0.0 in jj. If the
      // query fails, the message is shown and the ledger stays closed.
      result_price = db::to_double(account_db().scalar(QStringLiteral("select jj from sppctz where id=?"), {id}));
    } catch (const db::DbError& e) {
      show_info(e.message());
      return;
    }
    result_qty = db::to_double(current_value(QStringLiteral("sl")));
    show_registered_window(QStringLiteral("Tkcmxz"));
  }
  dxDBGrid1->setFocus();
}

// This list has no period, so no print variable goes with the form name.
void Tbqzcx::printClick() { print(QStringLiteral("bqzcx")); }
