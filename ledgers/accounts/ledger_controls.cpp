/*
 * Builds the two filter controls shared by ledger windows and lays out those windows. The caller
 * connects the controls itself; nothing here reacts to them.
 */
#include "ledgers/accounts/ledger_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ledgers {

QCheckBox* make_reversed_check(QWidget* parent) {
  auto* b = new QCheckBox(QStringLiteral("不显示红冲"), parent);
  b->setObjectName(QStringLiteral("CheckBox1"));
  return b;
}

QComboBox* make_reconciled_combo(QWidget* parent) {
  auto* b = new QComboBox(parent);
  b->setObjectName(QStringLiteral("ComboBox1"));
  // The index of an entry is its meaning to the window: 0 everything, 1 unreconciled, 2
  // reconciled, so the order must stay.
  b->addItems({QStringLiteral("全部"), QStringLiteral("只显示未对帐单据"), QStringLiteral("只显示已对帐单据")});
  return b;
}

void lay_out_ledger(QWidget* w, std::initializer_list<QPushButton*> buttons, std::initializer_list<QLabel*> labels,
                    QCheckBox* reversed, QComboBox* reconciled, QWidget* grid) {
  auto* top = new QHBoxLayout;
  for (QLabel* l : labels) {
    top->addWidget(l);
    top->addSpacing(24);
  }
  top->addStretch();
  top->addWidget(reversed);
  top->addWidget(reconciled);
  auto* row = new QHBoxLayout;
  for (QPushButton* b : buttons) row->addWidget(b);
  row->addStretch();
  // Constructed on w, this becomes its layout, so w must not have one yet.
  auto* layout = new QVBoxLayout(w);
  layout->addLayout(row);
  layout->addLayout(top);
  layout->addWidget(grid);
}

}  // namespace ledgers
