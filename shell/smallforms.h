#pragma once
// The splash, the two wait windows and the about box.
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

class TAbout : public QDialog {
  Q_OBJECT
 public:
  explicit TAbout(QWidget* parent = nullptr);
};

// The picture of the splash and the about box, drawn rather than shipped.
QPixmap brand_picture(int width, int height);
