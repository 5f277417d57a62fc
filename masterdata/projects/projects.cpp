/*
 * Supplies the project table's names and query to the shared tree list, edit and picker bases;
 * each window is fetched through the shell registry when needed.
 */
#include "masterdata/projects/projects.h"

#include "shell/registry.h"

namespace {
const masterdata::PickerSpec kPicker{"项目查询", "select bm, mc from project order by bm", "bm", "mc", 10, 60};
}  // namespace

Tprojectbase::Tprojectbase(QWidget* parent) : TreeListBase(masterdata::kProjects, parent) {
  setObjectName(QStringLiteral("Tprojectbase"));
}

masterdata::TreeEditBase* Tprojectbase::edit_window() { return shell::window<Tprojectbase1>(); }

Tprojectbase1::Tprojectbase1(QWidget* parent) : TreeEditBase(masterdata::kProjects, parent) {
  setObjectName(QStringLiteral("Tprojectbase1"));
}

Tprojectcx::Tprojectcx(QWidget* parent) : GridPickerBase(kPicker, parent) {
  setObjectName(QStringLiteral("Tprojectcx"));
}

// Control returns to the picker only after the list's exec() ends.
void Tprojectcx::show_list() { shell::window<Tprojectbase>()->exec(); }
