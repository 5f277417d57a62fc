#include "shell/dialogs/tserialdisplay.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "shell/shared_state.h"

namespace {

QPushButton* closeRow(SerialDialog* d, QPushButton* b) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(b);
  static_cast<QBoxLayout*>(d->layout())->addLayout(row);
  QObject::connect(b, &QPushButton::clicked, d, &QDialog::accept);
  return b;
}

}  // namespace

Tserialdisplay::Tserialdisplay(QWidget* parent)
    : SerialDialog(parent, QStringLiteral("Tserialdisplay"), QStringLiteral("序列号显示"), Shape::Display) {
  BitBtn1 = closeRow(this, button(QStringLiteral("BitBtn1"), QStringLiteral("关 闭")));
}

void Tserialdisplay::FormShow() {
  serials::DisplayRows rows{};
  if (!serials::display_rows(serial_djlx, &rows)) {
    // A kind that keeps no numbers of its own lists nothing.
    list(QStringLiteral("1=2"), {}, QStringLiteral("sn"));
    return;
  }
  // No tag is tested: a reversed document still shows its numbers.
  QString where = QStringLiteral("update_flag=? and spbm=? and prindxid=?");
  QVariantList v{rows.role, sp_info.spbm, sel_id};
  if (rows.vchtype != 0) {
    where += QStringLiteral(" and vchtype=?");
    v << rows.vchtype;
  }
  // A receipt or bill whose goods wait for the warehouse: the numbers the
  // receipt keeps waiting, and once the warehouse posted the goods, those of
  // the product receipt or issue that posted them.
  const bool receipt = serial_djlx == QLatin1String("jhd"), bill = serial_djlx == QLatin1String("xsd");
  if (receipt || bill) {
    const int posting = receipt ? 11 : 40;
    where = QStringLiteral("(%1) or (update_flag=? and spbm=? and vchtype=? and prindxid in "
                           "(select id from prindx where yyid=? and djlx=? and draft=0))")
                .arg(where);
    v << rows.role << sp_info.spbm << posting << sel_id << posting;
    if (receipt) {
      where += QStringLiteral(" or (update_flag=1 and spbm=? and vchtype=1 and prindxid=?)");
      v << sp_info.spbm << sel_id;
    }
  }
  list(where, v, QStringLiteral("serialInputId,sn"));
  renumber();
}

Tserialdisplaynoprindx::Tserialdisplaynoprindx(QWidget* parent)
    : SerialDialog(parent, QStringLiteral("Tserialdisplaynoprindx"), QStringLiteral("序列号显示"), Shape::Display) {
  BitBtn1 = closeRow(this, button(QStringLiteral("BitBtn1"), QStringLiteral("关 闭")));
}

void Tserialdisplaynoprindx::FormShow() {
  QString where = QStringLiteral("((update_flag=2 and tag=0) or (update_flag=5 and tag=-1)) and spbm=?");
  QVariantList v{para2};
  if (!sel_ckbm.isEmpty()) {
    where += QStringLiteral(" and ckbm=?");
    v << sel_ckbm;
  }
  list(where, v, QStringLiteral("sn"));
  renumber();
}
