/*
 * Presents the partner analysis in the common statistics window. compute_rows() fills the rows
 * from the database, after_compute() puts the selectors back to showing everything, and from then
 * on apply_filter() only hides or shows rows already computed. The ledger and detail buttons work
 * on the partner code of the current row.
 */
#include "statistics/accounts/twlfx.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "platform/text/numfmt.h"
#include "platform/ui/grid.h"
#include "shell/dm1.h"
#include "statistics/accounts/receivables.h"
#include "views/partner_box.h"

using namespace statistics;
using namespace views;

namespace {

// The names must match the fields that partner_analysis() loads or accumulates, as the rows are
// addressed by them.
const QVector<StatColumn> kColumns = {
    {"dwbm", "单位编码", Foot::Total, nullptr, 100},
    {"dwmc", "单位名称", Foot::Count, nullptr, 220},
    {"xsje", "销售金额", Foot::Sum, "#.##", 110},
    {"hkje", "回款金额", Foot::Sum, "#.##", 110},
    {"ysk", "应收款", Foot::Sum, nullptr, 110},
    {"yfk", "应付款", Foot::Sum, nullptr, 110},
    {"ysksx", "应收上限", Foot::None, nullptr, 100},
    {"zz", "超应收上限", Foot::None, nullptr, 90},
};

}  // namespace

Twlfx::Twlfx(QWidget* parent)
    : StatWindowBase(QStringLiteral("Twlfx"), QStringLiteral("客户往来分析"), kColumns, QStringLiteral("Txzrq"), 2, parent) {
  // The analysis reads no selector: 期间 leaves open_mode alone.
  pickerSetsMode_ = false;
  partner = new views::PartnerBox(this);
  partner->changed = [this] { apply_filter(); };
  RadioButton1 = new QRadioButton(QStringLiteral("全部"), this);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton2 = new QRadioButton(QStringLiteral("金额为0"), this);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  RadioButton3 = new QRadioButton(QStringLiteral("金额不为0"), this);
  RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
  RadioButton1->setChecked(true);
  top_row()->insertWidget(0, partner);
  // The partner box sits at position 0, and i is raised before use, so the buttons land at 1, 2
  // and 3.
  for (int i = 0; QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3}) {
    top_row()->insertWidget(++i, r);
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      // A change of choice sends two signals, one from the button going off and one from the
      // button going on; reacting to the second alone filters once.
      if (on) apply_filter();
    });
  }
  dxDBGrid1->setCheckField(QStringLiteral("zz"));
  BitBtn1 = add_button(QStringLiteral("BitBtn1"), QStringLiteral("期间"));
  BitBtn2 = add_button(QStringLiteral("BitBtn2"), QStringLiteral("往来明细"));
  BitBtn3 = add_button(QStringLiteral("BitBtn3"), QStringLiteral("单位详情"));
  BitBtn4 = add_button(QStringLiteral("BitBtn4"), QStringLiteral("打印预览"));
  BitBtn5 = add_button(QStringLiteral("BitBtn5"), QStringLiteral("退出"));
  connect(BitBtn1, &QPushButton::clicked, this, [this] { period(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { ledger(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { details(); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { print(); });
  connect(BitBtn5, &QPushButton::clicked, this, &QDialog::reject);
}

void Twlfx::compute_rows(const StatParams& p, RowSet& rows, Computed& out) {
  // Analysis and caption share these filled-in dates, so with an empty start both use 2007-01-01.
  const QString start = partner_analysis_start(p.start()), end = partner_analysis_end(p.end());
  partner_analysis(account_db(), start, end, rows);
  out.caption = period_caption(QStringLiteral("客户往来分析 期间"), start, end);
  out.printKey = QStringLiteral("wlfx");
  out.printVars = {{QStringLiteral("期间"), period_variable(out.caption, QStringLiteral("期"))}};
}

void Twlfx::after_compute() {
  // Each computation starts with every partner and amount shown.
  partner->reset();
  // Checking the button would otherwise emit toggled and run apply_filter() from here. The button
  // going off needs no blocking, since its handler ignores false.
  const QSignalBlocker block(RadioButton1);
  RadioButton1->setChecked(true);
}

void Twlfx::apply_filter() {
  const int amount = RadioButton2->isChecked() ? 1 : RadioButton3->isChecked() ? 2 : 0;
  const QString code = partner->code();
  if (amount == 0 && code.isEmpty()) {
    clear_filter();
    return;
  }
  // amount and code are captured by value because the filter can be called after this method has
  // returned.
  set_filter([this, amount, code](int row) {
    // Only sales decide: a partner with receipts but no sales counts as 0, as does one whose sales
    // of 100 were all returned. Rounding removes the traces left by summing doubles.
    const bool zero = text::round6(rows().number(row, QStringLiteral("xsje"))) == 0;
    if ((amount == 1 && !zero) || (amount == 2 && zero)) return false;
    return code.isEmpty() || rows().code(row) == code;
  });
}

bool Twlfx::ledger() {
  // With every row filtered out there is no current partner to open.
  if (shown_count() == 0) return false;
  const bool shown = views::show_partner_ledger(current_code(), QStringLiteral("mx"));
  dxDBGrid1->setFocus();
  return shown;
}

bool Twlfx::details() { return drill(QStringLiteral("Twldwbm1"), {.paras = {current_code()}, .mode = 3}); }
