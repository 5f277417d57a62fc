/*
 * Binds the shared tree list, tree editor and grid picker to the departments table: each class
 * hands its base a fixed description, and the overrides open the sibling window through the window
 * registry.
 */
#include "masterdata/departments/departments.h"

#include "shell/registry.h"

namespace {
const masterdata::PickerSpec kPicker{"部门查询", "select bmbm, bmmc from bmbm order by bmbm", "bmbm", "bmmc", 10, 60};
}  // namespace

Tbmbm::Tbmbm(QWidget* parent) : TreeListBase(masterdata::kDepartments, parent) {
  setObjectName(QStringLiteral("Tbmbm"));
}

masterdata::TreeEditBase* Tbmbm::edit_window() { return shell::window<Tbmbm1>(); }

Tbmbm1::Tbmbm1(QWidget* parent) : TreeEditBase(masterdata::kDepartments, parent) {
  setObjectName(QStringLiteral("Tbmbm1"));
}

Tbmbmcx::Tbmbmcx(QWidget* parent) : GridPickerBase(kPicker, parent) {
  setObjectName(QStringLiteral("Tbmbmcx"));
}

void Tbmbmcx::show_list() { shell::window<Tbmbm>()->exec(); }
