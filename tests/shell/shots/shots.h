#pragma once
// What the screenshot programs share: letting the window manager and the
// windows settle, and a picture of the whole screen.
#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QString>

namespace shots {

inline void settle(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

inline bool shoot(const QString& file) {
  QScreen* s = QApplication::primaryScreen();
  return s && s->grabWindow(0).save(file);
}

}  // namespace shots
