/*
 * Binds the shared tree list, tree edit and picker bases to two category families, goods and
 * partners, with three window classes for each. A list names its edit window through edit_window
 * and a picker opens its list through show_list, both fetched from the window registry.
 */
#include "masterdata/categories/categories.h"

#include "shell/registry.h"

namespace {
// The picker's rows come from a select that CategoryPickerBase::query builds on the family's
// table, so the family passed to the constructor decides which categories appear.
const masterdata::PickerSpec kGoodsPicker{"商品分类查询", "", "flbm", "flmc", 10, 60};
const masterdata::PickerSpec kPartnerPicker{"分类查询", "", "flbm", "flmc", 10, 60};
}  // namespace

Tflbm::Tflbm(QWidget* parent) : TreeListBase(masterdata::kGoodsCategories, parent) {
  setObjectName(QStringLiteral("Tflbm"));
}
masterdata::TreeEditBase* Tflbm::edit_window() { return shell::window<Tflbm1>(); }

Tflbm1::Tflbm1(QWidget* parent) : TreeEditBase(masterdata::kGoodsCategories, parent) {
  setObjectName(QStringLiteral("Tflbm1"));
}

Tflbmcx::Tflbmcx(QWidget* parent) : CategoryPickerBase(masterdata::kGoodsCategories, kGoodsPicker, parent) {
  setObjectName(QStringLiteral("Tflbmcx"));
}
void Tflbmcx::show_list() { shell::window<Tflbm>()->exec(); }

Twlflbm::Twlflbm(QWidget* parent) : TreeListBase(masterdata::kPartnerCategories, parent) {
  setObjectName(QStringLiteral("Twlflbm"));
}
masterdata::TreeEditBase* Twlflbm::edit_window() { return shell::window<Twlflbm1>(); }

Twlflbm1::Twlflbm1(QWidget* parent) : TreeEditBase(masterdata::kPartnerCategories, parent) {
  setObjectName(QStringLiteral("Twlflbm1"));
}

Twlflbmcx::Twlflbmcx(QWidget* parent) : CategoryPickerBase(masterdata::kPartnerCategories, kPartnerPicker, parent) {
  setObjectName(QStringLiteral("Twlflbmcx"));
}
void Twlflbmcx::show_list() { shell::window<Twlflbm>()->exec(); }
