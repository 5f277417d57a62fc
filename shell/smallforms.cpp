/*
 * Builds the splash, the wait windows and the about box in code, and draws the picture that the
 * splash and the about box show. The three wait dialogs differ in name and text and share
 * waitWindow for the rest; show_now puts one on screen before its caller starts blocking work. The
 * splash also fills in the shared app_path.
 */
#include "shell/smallforms.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "shell/app_paths.h"
#include "shell/shared_state.h"

namespace {
// The largest pixel size up to `size` at which the text fits the width.
void fit_font(QFont& f, int size, const QString& text, int width) {
  // Goes down one pixel at a time and stops at 6 without measuring, so a very long text may still
  // be too wide there.
  for (f.setPixelSize(size); size > 6; f.setPixelSize(--size))
    if (QFontMetrics(f).horizontalAdvance(text) <= width) break;
}
}  // namespace

QPixmap brand_picture(int width, int height) {
  QPixmap pm(width, height);
  QPainter p(&pm);
  QLinearGradient g(0, 0, width, height);
  g.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
  g.setColorAt(1, QColor(0x3a, 0x8d, 0xc8));
  p.fillRect(pm.rect(), g);
  p.setPen(Qt::white);
  QFont f = p.font();
  const QString title = QStringLiteral("Tallyra进销存");
  const QString line = QStringLiteral("进货 · 销售 · 库存 · 帐务");
  // Multiplied first, because 9 / 10 alone is 0 in integers; a width of 481 gives 432.
  const int room = width * 9 / 10;  // the whole title, with a margin
  f.setBold(true);
  // Bold is set before fitting, as it changes the measured width. At height 211 the title starts
  // from 42 pixels, the line below from 15.
  fit_font(f, height / 5, title, room);
  p.setFont(f);
  p.drawText(pm.rect().adjusted(0, 0, 0, -height / 6), Qt::AlignCenter, title);
  f.setBold(false);
  fit_font(f, height / 14, line, room);
  p.setFont(f);
  p.drawText(pm.rect().adjusted(0, height / 3, 0, 0), Qt::AlignCenter, line);
  return pm;
}

Tface::Tface(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("Tface"));
  app_path = shell::program_folder();
  setFixedSize(481, 211);
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(0, 0, 481, 211);
  Image1->setPixmap(brand_picture(481, 211));
  // The fixed size is already set, so rect() has its final centre, (240, 105).
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

// Call it before the dialog is shown: setWindowFlags replaces all flags and hides a visible
// window. The label and layout belong to `d`.
static void waitWindow(QDialog* d, const QString& text) {
  d->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint);
  d->setFixedSize(421, 65);
  auto* l = new QLabel(text, d);
  l->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(d);
  layout->addWidget(l);
}

// Does not block; the caller takes the window down. processEvents may also run other pending
// handlers, so the caller's state must allow for that.
void show_now(QDialog* wait) {
  wait->show();
  wait->repaint();
  QApplication::processEvents();
}

Tjdt::Tjdt(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tjdt"));
  waitWindow(this, QStringLiteral("正在处理，请稍候 ……"));
}

Tloginwait::Tloginwait(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tloginwait"));
  waitWindow(this, QStringLiteral("正在连接，请稍候 ……"));
}

Tupgradewait::Tupgradewait(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tupgradewait"));
  waitWindow(this, QStringLiteral("正在升级帐套，请稍候……"));
}

TAbout::TAbout(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TAbout"));
  setWindowTitle(QStringLiteral("关于"));
  setFixedSize(351, 338);
  auto* pic = new QLabel(this);
  pic->setPixmap(brand_picture(331, 260));
  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setObjectName(QStringLiteral("Button1"));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pic);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
}
