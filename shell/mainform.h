#pragma once
// The application's main window: menus, toolbar, the navigation panel and the
// status bar; its first show starts the login from a one-shot timer.
#include <QMainWindow>
#include <QTimer>
#include <array>
#include <functional>

class QLabel;
class QWidget;

class Tmainform : public QMainWindow {
  Q_OBJECT
 public:
  explicit Tmainform(QWidget* parent = nullptr);
  ~Tmainform() override;

  // Status bar panels 0 … 4 (the fifth stays empty).
  QLabel* statusPanel(int i) const { return panels_[i]; }

  QWidget* Panel1;
  QTimer* Timer1;

  // What the timer's first tick runs (the login wizard, once it is installed).
  static void set_login_driver(std::function<void(Tmainform*)> driver);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Timer1Timer();
  void FormShow();
  std::array<QLabel*, 5> panels_{};
  bool shown_ = false;
};

extern Tmainform* mainform;

// Fills the status bar with account set, business date, operator and company.
bool show_status_bar();
