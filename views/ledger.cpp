/*
 * Lays the ledger's controls around the inherited grid and turns the narrowed statement into one
 * that also works out the balance columns. set_opening only stores its value, so it has to run
 * before set_rows, whose reading binds that value through shown_rows. The checkbox reads again
 * through the base; hidden rows are dropped inside the inner select, before the balances are
 * summed, so they add nothing to them.
 */
#include "views/ledger.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/grid.h"
#include "shell/login/widgets.h"

namespace views {

LedgerBase::LedgerBase(const QString& objectName, const QString& caption, const QVector<DocListColumn>& columns,
                       QWidget* parent)
    : DocListBase(objectName, caption, columns, parent) {
  // Each line looks its own header up once: a lookup cache in the plan
  // never hits and cost a third of a grown book's ledger.
  list.setNoLookupCache(true);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  CheckBox1 = new QCheckBox(QStringLiteral("不显示红冲"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  Button1 = shell::make_button(this, QStringLiteral("Button1"), QStringLiteral("打印预览"));
  Button2 = shell::make_button(this, QStringLiteral("Button2"), QStringLiteral("查看单据"));
  Button3 = shell::make_button(this, QStringLiteral("Button3"), QStringLiteral("退出"));

  auto* top = new QHBoxLayout;
  top->addWidget(Label2);
  top->addStretch();
  top->addWidget(CheckBox1);
  auto* bottom = buttons_ = new QHBoxLayout;
  bottom->addStretch();
  for (QPushButton* b : {Button1, Button2, Button3}) bottom->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addLayout(top);
  layout->addWidget(dxDBGrid1);
  layout->addLayout(bottom);

  connect(CheckBox1, &QCheckBox::clicked, this, &LedgerBase::CheckBox1Click);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, &LedgerBase::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
}

QPushButton* LedgerBase::add_button(const QString& name, const QString& caption) {
  QPushButton* b = shell::make_button(this, name, caption);
  // The place of Button1 is looked up at each call, so buttons added one after another stand in
  // the order of the calls.
  buttons_->insertWidget(buttons_->indexOf(Button1), b);
  return b;
}

void LedgerBase::set_opening(const QString& text, double value) {
  Label2->setText(text);
  opening_ = value;
}

void LedgerBase::set_rows(const QString& sql, const QVariantList& values, const QString& key) {
  // Set before set_source, because the reading it starts calls shown_rows, which orders the
  // running sums by this key.
  key_ = key;
  reset_sort();
  // Only clicked is connected, and setChecked does not emit it, so unticking here causes no extra
  // reading of the previous statement.
  CheckBox1->setChecked(false);
  set_source(sql, values, key, {}, false);
}

void LedgerBase::CheckBox1Click() {
  set_hide_reversed(CheckBox1->isChecked());
  dxDBGrid1->setFocus();
}

QString LedgerBase::shown_rows(const QString& narrowed, QVariantList& values) const {
  const QVector<Balance> cols = balances();
  if (cols.isEmpty()) return narrowed;
  QStringList exprs{QStringLiteral("lb_r.*")};
  QVariantList before;
  for (const Balance& b : cols) {
    // With an opening of 100 and rows whose expr gives 5 and then -3, the column shows 105 and
    // 102. A `from` of 0 counts as given and replaces the opening.
    if (b.running) {
      exprs << QStringLiteral("(? + sum(%1) over (order by lb_r.%2 rows between unbounded preceding and current row)) as %3")
                   .arg(b.expr, key_, b.field);
      before << b.from.value_or(opening_);
    } else {
      exprs << QStringLiteral("(%1) as %2").arg(b.expr, b.field);
    }
  }
  // Placeholders are bound by position: those of the outer select list come before those of the
  // inner statement, so the openings go in front.
  values = before + values;
  // Both texts go in through one arg call, so a percent sign and digit inside the column list or
  // the statement is not taken for a placeholder.
  return QStringLiteral("select %1 from (%2) lb_r").arg(exprs.join(QLatin1Char(',')), narrowed);
}

}  // namespace views
