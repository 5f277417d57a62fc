#pragma once
// The application's main window: menus, toolbar, the navigation panel and the
// status bar; its first show starts the login from a one-shot timer.
#include <QHash>
#include <QMainWindow>
#include <QTimer>
#include <array>
#include <functional>

class QAction;
class QDialog;
class QLabel;
class Tdaohang1;
class QMenu;
class QWidget;

// Windows are registered by class name by the subsystem that builds them,
//   register_window_show("Tjhd", [] { shell::window<Tjhd>()->exec(); });
// A menu item that shows a window (its row in shell/menu/open_items.cpp sets
// the form-open parameters and writes the log line) is enabled once its window
// is registered; the start-up reminders and other windows show them by name.
void register_window_show(const QString& window, std::function<void()> show);
// What a main-menu item runs when it is not a window of the opening table
// (backup, restore, opening the books ...). An item with neither stays
// disabled whatever the rights say.
using MenuAction = std::function<void()>;
void register_menu_action(const QString& item, MenuAction action);
bool menu_action_registered(const QString& item);
bool window_show_registered(const QString& window);
// Shows a registered window modally; false when none is registered.
bool show_registered_window(const QString& window);
// A window that may also be opened without waiting for it: its one instance,
// made on first use. Registers its modal show as well.
void register_window_instance(const QString& window, std::function<QDialog*()> instance);
// Shows a window registered with its instance above every other window, and
// returns at once; `closed` runs when it closes. False when it is not
// registered so, or is open already.
bool open_registered_window(const QString& window, std::function<void()> closed);
// Runs when the main window is about to close (the backup offer); it cannot
// stop the closing.
void set_close_query(std::function<void()> query);
// Forgets every registration (tests).
void clear_menu_registrations();

class Tmainform : public QMainWindow {
  Q_OBJECT
 public:
  explicit Tmainform(QWidget* parent = nullptr);
  ~Tmainform() override;

  // Status bar panels 0 … 4 (the fifth stays empty).
  QLabel* statusPanel(int i) const { return panels_[i]; }

  QWidget* Panel1;
  QTimer* Timer1;
  Tdaohang1* daohang;  // the navigation page in Panel1

  // What the timer's first tick runs (the login wizard, once it is installed).
  static void set_login_driver(std::function<void(Tmainform*)> driver);
  static bool has_login_driver();

  // Menu items and submenus by their component name ("dxBarButton3",
  // "dxBarSubItemKccx"); a submenu's entry is an action of the same name.
  QAction* item(const QString& name) const;
  QMenu* submenu(const QString& name) const;
  QStringList item_names() const;  // every item and submenu, in menu order
  // The menu (submenu or top menu) an item or submenu sits in; empty at the top.
  QString parent_menu(const QString& name) const;

  // What the rights and the account set's switches allow. An item is enabled
  // when it is allowed and has an action; a submenu when it is allowed.
  void set_allowed(const QString& name, bool allowed);
  bool allowed(const QString& name) const;
  // The item and every menu above it are allowed: the operator may run it.
  // (A hidden action reads as disabled in Qt, so callers that test an item
  // ask this rather than QAction::isEnabled.)
  bool may_run(const QString& name) const;
  // The item has an action (its window registered, an action registered, or
  // the main window's own).
  bool has_action(const QString& name) const;
  // Runs an item as the menu does, after testing that the operator may run it
  // and that it has an action; otherwise "您没有此项权限！   ".
  bool run_item(const QString& name);
  // The toolbar's and the navigation page's way: runs `run` when the operator
  // may run it and the item or submenu `tested` as well; otherwise
  // "您没有此项权限！   ". With ownState false only the menus above `run`
  // are asked, not its own state (the toolbar's 开帐).
  bool run_tested(const QString& tested, const QString& run, bool ownState = true);
  // Recomputes the enabled state after actions were registered.
  void refresh_items();

  // Allowed and visible state of every item, saved around a change of
  // account set and put back when it is cancelled.
  struct MenuState {
    QHash<QString, bool> allowed;
    QHash<QString, bool> visible;
  };
  MenuState menu_state() const;
  void restore_menu_state(const MenuState& s);

  // Own actions of the main window.
  void dxBarButton49Click();  // 更换操作员
  void dxBarButton50Click();  // 更换帐套
  void dxBarButton75Click();  // 帮助

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void Timer1Timer();
  void FormShow();
  void buildMenus();
  // The one runner of an item: its registered action, its row of the opening
  // table or the main window's own action.
  void runAction(const QString& name);
  std::array<QLabel*, 5> panels_{};
  QHash<QString, QAction*> items_;
  QHash<QString, QMenu*> menus_;
  QHash<QString, QString> parents_;
  QStringList order_;
  QHash<QString, MenuAction> builtin_;
  bool shown_ = false;
};

extern Tmainform* mainform;

// Fills the status bar with account set, business date, operator and company.
bool show_status_bar();

namespace shell {
// Registers the shell's own windows that menu items show (settings, operators,
// password, about).
void register_shell_windows();
}  // namespace shell
