#pragma once
// The login wizard run from the main window's timer, and the main menu's
// change of operator and of account set.
class Tmainform;

namespace shell {
// Server page, then account-set page (which runs the operator page); a
// cancelled page closes the main window.
void run_login_wizard(Tmainform* main);
// 更换操作员: the operator page on the set in use.
void change_operator();
// 更换帐套: the account-set page again; when it is cancelled the previous
// set, login and menu come back.
void change_account_set();
}  // namespace shell
