#pragma once
// Qt's own texts (standard buttons, context menus, file dialogs) in Chinese,
// for every program of the system.

namespace ui {

// Before the application object exists: dates that Qt's own dialogs show (the
// file dialog's list) follow the Chinese locale, whatever the session's.
void use_chinese_dates();

// Installs Qt's Chinese translations from the Qt installation on the running
// application and makes Chinese the default locale; false when the
// translations are not installed.
bool install_qt_translations();

}  // namespace ui
