#pragma once
// The two row filters of the lists of one partner's or one goods item's
// documents: "不显示红冲" (CheckBox1) and the reconciled choice (ComboBox1:
// 全部, 只显示未对帐单据, 只显示已对帐单据). Whichever was used last filters.
#include <initializer_list>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace ledgers {

QCheckBox* make_reversed_check(QWidget* parent);
QComboBox* make_reconciled_combo(QWidget* parent);
// The buttons in a row on top; below them the labels, then the two filters
// on the right; the grid under all.
void lay_out_ledger(QWidget* w, std::initializer_list<QPushButton*> buttons, std::initializer_list<QLabel*> labels,
                    QCheckBox* reversed, QComboBox* reconciled, QWidget* grid);

}  // namespace ledgers
