/*
 * Ties the region table to the shared tree windows; the list leads to its edit window, the picker
 * to the list.
 */
#include "masterdata/regions/regions.h"

#include "shell/registry.h"

namespace {
// The names after the select repeat its result columns, so change both together.
const masterdata::PickerSpec kPicker{"地区查询", "select dqbm, dqmc from dqbm order by dqbm", "dqbm", "dqmc", 10, 60};
}  // namespace

Tdqbm::Tdqbm(QWidget* parent) : TreeListBase(masterdata::kRegions, parent) {
  setObjectName(QStringLiteral("Tdqbm"));
}

masterdata::TreeEditBase* Tdqbm::edit_window() { return shell::window<Tdqbm1>(); }

Tdqbm1::Tdqbm1(QWidget* parent) : TreeEditBase(masterdata::kRegions, parent) {
  setObjectName(QStringLiteral("Tdqbm1"));
}

Tdqbmcx::Tdqbmcx(QWidget* parent) : GridPickerBase(kPicker, parent) {
  setObjectName(QStringLiteral("Tdqbmcx"));
}

void Tdqbmcx::show_list() { shell::window<Tdqbm>()->exec(); }
