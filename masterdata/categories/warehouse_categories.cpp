/*
 * Binds the shared tree list, tree edit and picker bases to the warehouse category family. The
 * picker is a plain GridPickerBase with a fixed statement on ckflbm that has no leaf condition,
 * and its show_list opens the category list.
 */
#include "masterdata/categories/warehouse_categories.h"

#include "shell/registry.h"

namespace {
const masterdata::PickerSpec kPicker{"分类查询", "select flbm, flmc from ckflbm order by flbm", "flbm", "flmc", 10, 60};
}  // namespace

Tckflbm::Tckflbm(QWidget* parent) : TreeListBase(masterdata::kWarehouseCategories, parent) {
  setObjectName(QStringLiteral("Tckflbm"));
}

masterdata::TreeEditBase* Tckflbm::edit_window() { return shell::window<Tckflbm1>(); }

Tckflbm1::Tckflbm1(QWidget* parent) : TreeEditBase(masterdata::kWarehouseCategories, parent) {
  setObjectName(QStringLiteral("Tckflbm1"));
}

Tckflbmcx::Tckflbmcx(QWidget* parent) : GridPickerBase(kPicker, parent) {
  setObjectName(QStringLiteral("Tckflbmcx"));
}

void Tckflbmcx::show_list() { shell::window<Tckflbm>()->exec(); }
