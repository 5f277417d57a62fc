#pragma once
// Qt's own texts (standard buttons, context menus, file dialogs) in Chinese,
// for every program of the system.

namespace ui {

// Installs Qt's Chinese translations from the Qt installation on the running
// application; false when they are not installed.
bool install_qt_translations();

}  // namespace ui
