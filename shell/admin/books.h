#pragma once
// The main window's actions on the account set as a whole: backup, restore,
// opening the books and taking the opening back, and the backup offered when
// the program closes.

namespace shell {

void backup_action();     // 数据备份
void restore_action();    // 数据恢复
void open_books();        // 开帐
void take_back_opening(); // 反开帐
// Runs as the main window closes; never stops it closing.
void offer_backup_on_close();

// Registers the four menu actions and the close offer with the main window.
void register_book_actions();

}  // namespace shell
