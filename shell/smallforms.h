#pragma once
// The splash, the wait windows and the about box.
#include <QDialog>
#include <QWidget>

class QLabel;

class Tface : public QWidget {
  Q_OBJECT
 public:
  explicit Tface(QWidget* parent = nullptr);
  QLabel* Image1;
};

class Tjdt : public QDialog {
  Q_OBJECT
 public:
  explicit Tjdt(QWidget* parent = nullptr);
};

class Tloginwait : public QDialog {
  Q_OBJECT
 public:
  explicit Tloginwait(QWidget* parent = nullptr);
};

// Up while signing in brings an account set made by an earlier version up
// to date.
class Tupgradewait : public QDialog {
  Q_OBJECT
 public:
  explicit Tupgradewait(QWidget* parent = nullptr);
};

class TAbout : public QDialog {
  Q_OBJECT
 public:
  explicit TAbout(QWidget* parent = nullptr);
};

// Shows a wait window painted at once: the user-interface thread is busy
// until it goes.
void show_now(QDialog* wait);

// The picture of the splash and the about box, drawn rather than shipped.
QPixmap brand_picture(int width, int height);
