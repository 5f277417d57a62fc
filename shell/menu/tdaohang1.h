#pragma once
// The navigation page embedded in the main window's client area: six pages of
// document-step pictures and report links, switched by the tab pictures of the
// left column. Its links run main-menu items through the main window.
// By keyboard: Tab reaches the tabs, pictures and links; on the tabs Up and
// Down switch the page and Right enters it; on a page the arrows move to the
// nearest picture or link that way (Left from the first column back to the
// tab); Enter or Space runs a picture or link, or opens a tab's page.
#include <QLabel>
#include <QWidget>

#include <array>

#include "shell/menu/icons.h"

class QStackedLayout;

namespace shell {

// A large picture of a document step (116 × 113) showing the step's name.
class NavPicture : public QWidget {
  Q_OBJECT
 public:
  NavPicture(const QString& caption, const Glyph& glyph, QWidget* parent);
  QString caption() const { return caption_; }
  QSize sizeHint() const override { return {116, 113}; }

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  QString caption_;
  Glyph glyph_;
  bool hover_ = false;
};

// A text link; a disabled link does not react.
class NavLink : public QLabel {
  Q_OBJECT
 public:
  NavLink(const QString& caption, QWidget* parent);

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
  void changeEvent(QEvent* e) override;

 private:
  void restyle();
  bool hover_ = false;
};

}  // namespace shell

class Tdaohang1 : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPages = 6;
  explicit Tdaohang1(QWidget* parent = nullptr);

  // Shows page k (0 … 5) and highlights its tab.
  void select_page(int k);
  int current_page() const { return current_; }
  // Where an arrow key moves the focus from `from` (a tab, picture or link);
  // nullptr when nowhere.
  QWidget* neighbour(QWidget* from, int key) const;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QWidget* buildPage(int k);
  // The pictures and links of page k that take the focus now.
  QList<QWidget*> items(int k) const;
  std::array<QLabel*, kPages> tabs_{};
  std::array<QLabel*, kPages> tabsOn_{};
  std::array<QWidget*, kPages> pages_{};
  QStackedLayout* stack_ = nullptr;
  int current_ = 0;
};
