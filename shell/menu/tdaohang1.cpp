/*
 * Builds a six-page navigation view from constant tables and turns clicks and keys on it into
 * main-menu items. The constructor draws the tab pictures and has buildPage lay out each page;
 * select_page then keeps the tabs, the stacked page and current_ in step. Activating a picture or
 * link emits clicked, which goes through follow to the main window, so no window is opened from
 * here directly. Arrow keys are caught by one event filter set on tabs, pictures and links, which
 * asks neighbour for the target. The tabs, pages and stack must all exist before the first
 * select_page.
 */
#include "shell/menu/tdaohang1.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <functional>

#include "platform/ui/focus_style.h"
#include "shell/mainform.h"

namespace shell {
namespace {

// a blended towards b by t (0 … 1).
QColor mix(const QColor& a, const QColor& b, double t) {
  // Each channel moves on its own and the result is opaque, as no alpha is passed. With white as
  // b, t is the share of white: red 31 at t = 0.86 becomes 31 + 224 × 0.86, about 224.
  return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                          a.blueF() + (b.blueF() - a.blueF()) * t);
}

struct PageInfo {
  // Becomes the object name of the plain tab; the highlighted one gets the same name with "On"
  // added.
  const char* tab;    // tab picture
  const char* panel;  // page
  const char* title;
  // Its colour is the theme of the whole page: banner, ground, arrows, pictures, bullets and the
  // heading of the links.
  Glyph glyph;
  const char* subtitle;
};

// The row's position is the page number, shared with kRows, the page field of kLinks, the tabs and
// the stack, so moving a row means changing those too.
const PageInfo kPageInfo[Tdaohang1::kPages] = {
    {"Image35", "Panel10", "采购管理", {Shape::Cart, Sign::In, QColor(0x1f, 0x6f, 0xb5)}, "进货、退货与付款"},
    {"Image36", "Panel6", "销售管理", {Shape::Chart, Sign::Out, QColor(0x2e, 0x8b, 0x57)}, "销售、退货、收款与零售"},
    {"Image37", "Panel5", "库存管理", {Shape::Boxes, Sign::None, QColor(0xc8, 0x6a, 0x1b)}, "领料、进出仓、移库与调价"},
    {"Image38", "Panel3", "现金收支", {Shape::Coin, Sign::None, QColor(0x1c, 0x84, 0x8a)}, "收付款、费用与其它收入"},
    {"Image40", "Panel8", "客户跟踪", {Shape::Person, Sign::None, QColor(0x7a, 0x4e, 0xa8)}, "客户档案与联系记录"},
    {"Image41", "Panel4", "系统管理", {Shape::Gear, Sign::None, QColor(0x4a, 0x5a, 0x6e)}, "配置、操作员与数据安全"},
};

// A large picture: a menu link that tests `tested` and runs `run`.
struct PictureLink {
  int page;
  // Matched against the words of kRows and then used as the widget's object name, so it has to be
  // unique in the table.
  const char* name;
  const char* caption;
  // May be a submenu instead of the item itself: 库存查询 tests dxBarSubItemKccx but runs
  // dxBarButton83.
  const char* tested;
  const char* run;
  // The table gives only shape and sign; buildPage puts in the page's colour.
  Glyph glyph;
};

// The pictures of each page, row by row; "→" is an arrow between two
// pictures, "" a gap.
const PictureLink kPictures[] = {
    {0, "Image6", "采购入库单", "dxBarButton3", "dxBarButton3", {Shape::Doc, Sign::In}},
    {0, "Image9", "采购退货单", "dxBarButton20", "dxBarButton20", {Shape::Doc, Sign::Back}},
    {0, "Image7", "付款单", "dxBarButton4", "dxBarButton4", {Shape::Coin, Sign::Out}},
    {0, "Image8", "库存查询", "dxBarSubItemKccx", "dxBarButton83", {Shape::Boxes, Sign::Search}},

    {1, "Image23", "销售出库单", "dxBarButton24", "dxBarButton24", {Shape::Doc, Sign::Out}},
    {1, "Image24", "销售退货单", "dxBarButton28", "dxBarButton28", {Shape::Doc, Sign::Back}},
    {1, "Image22", "收款单", "dxBarButton25", "dxBarButton25", {Shape::Coin, Sign::In}},
    {1, "Image5", "库存查询", "dxBarSubItemKccx", "dxBarButton83", {Shape::Boxes, Sign::Search}},
    // The retail counter is reached from here only.
    {1, "ImagePos1", "销售（POS）", "dxBarButton27", "dxBarButton27", {Shape::Cart, Sign::Out}},
    {1, "ImagePos2", "销售退货（POS）", "dxBarButton124", "dxBarButton124", {Shape::Cart, Sign::Back}},

    {2, "Image10", "领料单", "dxBarButton31", "dxBarButton31", {Shape::Doc, Sign::Out}},
    {2, "Image13", "退料单", "dxBarButton32", "dxBarButton32", {Shape::Doc, Sign::Back}},
    {2, "Image12", "产品进仓单", "dxBarButton33", "dxBarButton33", {Shape::Boxes, Sign::In}},
    {2, "Image291", "产品出仓单", "dxBarButton239", "dxBarButton239", {Shape::Boxes, Sign::Out}},
    {2, "Image17", "存货移库单", "dxBarButton34", "dxBarButton34", {Shape::Boxes, Sign::Swap}},
    {2, "Image11", "组装/拆卸单", "dxBarButton38", "dxBarButton38", {Shape::Gear, Sign::Swap}},
    {2, "Image14", "商品调价单", "dxBarButton35", "dxBarButton35", {Shape::Tag, Sign::Pencil}},
    {2, "Image15", "报溢单", "dxBarButton125", "dxBarButton125", {Shape::Doc, Sign::Plus}},
    {2, "Image16", "报损单", "dxBarButton36", "dxBarButton36", {Shape::Doc, Sign::Minus}},

    {3, "Image71", "收款单", "dxBarButton25", "dxBarButton25", {Shape::Coin, Sign::In}},
    {3, "Image72", "付款单", "dxBarButton4", "dxBarButton4", {Shape::Coin, Sign::Out}},
    {3, "Image19", "提现存现单", "dxBarButton139", "dxBarButton139", {Shape::Bank, Sign::Swap}},
    {3, "Image20", "费用支出单", "dxBarButton40", "dxBarButton40", {Shape::Doc, Sign::Minus}},
    {3, "Image21", "其它收入单", "dxBarButton41", "dxBarButton41", {Shape::Doc, Sign::Plus}},
    {3, "Image74", "支票信息添加", "dxBarButton262", "dxBarButton262", {Shape::Cheque, Sign::Plus}},

    {4, "Image49", "客户档案管理", "dxBarSubItemYwcl", "dxBarButton290", {Shape::Card, Sign::None}},
    {4, "Image50", "客户联系管理", "dxBarSubItemYwcl", "dxBarButton291", {Shape::Phone, Sign::None}},

    {5, "Image43", "系统配置", "dxBarSubItemGlgj", "dxBarButton104", {Shape::Gear, Sign::None}},
    {5, "Image46", "操作员及授权", "dxBarButton46", "dxBarButton46", {Shape::Person, Sign::Key}},
    {5, "Image52", "修改密码", "dxBarButton47", "dxBarButton47", {Shape::Padlock, Sign::Pencil}},
    {5, "Image53", "更换操作员", "dxBarButton49", "dxBarButton49", {Shape::Person, Sign::Swap}},
    {5, "Image54", "数据备份", "dxBarButton44", "dxBarButton44", {Shape::Database, Sign::In}},
    {5, "Image55", "数据恢复", "dxBarButton45", "dxBarButton45", {Shape::Database, Sign::Out}},
    {5, "Image56", "上机日志", "dxBarButton48", "dxBarButton48", {Shape::Clipboard, Sign::None}},
};

// Up to two rows of pictures per page, split at spaces by buildPage; an empty string makes no row.
// The first row of page 2 has seven words and gives four pictures with three arrows between them.
const char* const kRows[Tdaohang1::kPages][2] = {
    {"Image6 → Image9 → Image7 → Image8", ""},
    {"Image23 → Image24 → Image22 → Image5", "ImagePos1 → ImagePos2"},
    {"Image10 → Image13 → Image12 → Image291", "Image17 Image11 Image14 Image15 Image16"},
    {"Image71 Image72 Image19", "Image20 Image21 Image74"},
    {"Image49 → Image50", ""},
    {"Image43 Image46 Image52 Image53", "Image54 Image55 Image56"},
};

// A text link: a menu link tests `tested` and runs `run`; a direct link
// (tested nullptr) runs `run` while the login leaves the label enabled.
struct TextLink {
  int page;
  const char* name;
  const char* caption;
  const char* tested;
  const char* run;
};

// Within a page the order here is the order on screen, filled left to right in three columns.
// Pages 4 and 5 have no rows and so show no report section.
const TextLink kLinks[] = {
    {0, "Label32", "商品进货统计报表", nullptr, "dxBarButton69"},
    {0, "Label33", "单位进货统计报表", nullptr, "dxBarButton66"},
    {0, "Label34", "仓库进货统计报表", nullptr, "dxBarButton211"},
    {0, "Label40", "业务员进货统计报表", nullptr, "dxBarButton160"},
    {0, "Label36", "商品进货订单统计报表", nullptr, "dxBarButton158"},
    {0, "Label135", "单位进货订单统计报表", nullptr, "dxBarButton159"},
    {0, "Label138", "业务员进货订单报表", nullptr, "dxBarButton161"},
    {0, "Label136", "进货退货单统计报表", nullptr, "dxBarButton180"},
    {0, "Label137", "应收应付统计报表", nullptr, "dxBarButton74"},

    {1, "Label69", "商品销售统计报表", "dxBarButton54", "dxBarButton54"},
    {1, "Label70", "客户销售统计报表", "dxBarButton53", "dxBarButton53"},
    {1, "Label72", "分类销售统计报表", "dxBarButton166", "dxBarButton166"},
    {1, "Label73", "商品销售成本报表", "dxBarButton170", "dxBarButton170"},
    {1, "Label74", "全年销售统计报表", "dxBarButton168", "dxBarButton168"},
    {1, "Label75", "总经营情况统计报表", "dxBarButton216", "dxBarButton216"},
    {1, "Label76", "客户往来帐统计报表", "dxBarButton76", "dxBarButton76"},
    {1, "Label77", "客户帐龄分析报表", "dxBarButton144", "dxBarButton144"},

    {2, "Label42", "库存状况统计表", nullptr, "dxBarButton83"},
    {2, "Label43", "入库出库统计表", nullptr, "dxBarButton215"},
    {2, "Label44", "商品仓库分布表", nullptr, "dxBarButton212"},
    {2, "Label45", "库存上限报警表", nullptr, "dxBarButton140"},
    {2, "Label46", "库存下限报警表", nullptr, "dxBarButton141"},
    {2, "Label47", "商品保质期查询表", nullptr, "dxBarButton142"},
    {2, "Label48", "借进商品查询表", nullptr, "dxBarButton146"},
    {2, "Label49", "借出商品查询表", nullptr, "dxBarButton147"},

    {3, "Label55", "往来其它收款", "dxBarSubItemQtfksk", "dxBarButton254"},
    {3, "Label56", "往来其它付款", "dxBarSubItemQtfksk", "dxBarButton253"},
    {3, "Label57", "其它收款查询表", "dxBarSubItemJbxx", "dxBarButton98"},
    {3, "Label58", "历月其它收款报表", "dxBarSubItemJbxx", "dxBarButton204"},
    {3, "Label59", "部门其它收款报表", "dxBarSubItemJbxx", "dxBarButton205"},
    {3, "Label60", "其它付款查询报表", "dxBarSubItemJbxx", "dxBarButton188"},
    {3, "Label62", "员工其它付款报表", "dxBarSubItemJbxx", "dxBarButton189"},
    {3, "Label63", "部门其它付款报表", "dxBarSubItemJbxx", "dxBarButton190"},
};

// Runs a link through the main window: a menu link when the operator may run
// both the tested item and the item it runs, a direct link when the operator
// may run its item (its label's right is tested by its enabled state).
void follow(const char* tested, const char* run) {
  // Without a main window a click does nothing.
  if (!mainform) return;
  if (tested) mainform->run_tested(QString::fromLatin1(tested), QString::fromLatin1(run));
  else mainform->run_item(QString::fromLatin1(run));
}

// A page: a banner with the page's title over a pale ground in its colour.
class NavPage : public QWidget {
 public:
  // Keeps its own copy of the row; the texts in it are string literals, which live as long as the
  // program.
  NavPage(const PageInfo& info, QWidget* parent) : QWidget(parent), info_(info) {}

 protected:
  // Paints from back to front: ground, faint picture, banner, then the banner's picture and texts.
  // Each draw_glyph call in this file passes the colour lying behind the glyph as its last
  // argument, so a change of background has to be made there as well.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = info_.glyph.color;
    QLinearGradient ground(0, 0, 0, height());
    ground.setColorAt(0, QColor(0xfb, 0xfc, 0xfe));
    const QColor low = mix(c, Qt::white, 0.86);
    ground.setColorAt(1, low);
    p.fillRect(rect(), ground);
    // A large faint picture of the page's subject in the lower right corner.
    const int big = qMin(width(), height()) / 3;
    // On a page of 900 × 600 the picture is 600 / 3 = 200 wide and starts at x = 660, y = 370,
    // which leaves 40 to the right and 30 below.
    draw_glyph(p, info_.glyph, QRectF(width() - big - 40, height() - big - 30, big, big), mix(c, Qt::white, 0.72),
               low);
    // The height of 64 is repeated in the top margin that buildPage sets; both must change
    // together or the pictures slide under the banner.
    const QRectF banner(0, 0, width(), 64);
    QLinearGradient band(0, 0, width(), 0);
    band.setColorAt(0, c);
    band.setColorAt(1, mix(c, Qt::white, 0.35));
    p.fillRect(banner, band);
    draw_glyph(p, info_.glyph, QRectF(24, 12, 40, 40), Qt::white, c);
    QFont f = font();
    f.setPixelSize(24);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(80, 0, 400, 64), Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8(info_.title));
    f.setPixelSize(14);
    f.setBold(false);
    p.setFont(f);
    // The subtitle starts at a fixed 230. A title of four characters at 24 pixels runs from 80 to
    // about 176, so a much longer title would run into it.
    p.drawText(QRectF(230, 0, width() - 250, 64), Qt::AlignVCenter | Qt::AlignLeft,
               QString::fromUtf8(info_.subtitle));
  }

 private:
  PageInfo info_;
};

// A decorative arrow between two pictures.
class NavArrow : public QWidget {
 public:
  // As tall as a NavPicture, so that the arrow's axis at y = 56 meets the middle of the pictures
  // beside it. It takes no focus, and the arrow keys pass over it because items() picks only
  // pictures and links.
  NavArrow(const QColor& c, QWidget* parent) : QWidget(parent), color_(c) { setFixedSize(56, 113); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(mix(color_, Qt::white, 0.3));
    QPainterPath a;
    a.moveTo(6, 48);
    a.lineTo(32, 48);
    a.lineTo(32, 38);
    a.lineTo(50, 56);
    a.lineTo(32, 74);
    a.lineTo(32, 64);
    a.lineTo(6, 64);
    a.closeSubpath();
    p.drawPath(a);
  }

 private:
  QColor color_;
};

// A tab picture of the left column (157 × 56), plain or highlighted.
QPixmap tabPicture(const PageInfo& info, bool on) {
  // Drawn once for each state when the view is built, not on every repaint. The size must equal
  // the rectangle the constructor gives the tab labels.
  QPixmap pm(157, 56);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor c = info.glyph.color;
  QLinearGradient g(0, 0, 0, 56);
  if (on) {
    g.setColorAt(0, QColor(0xff, 0xc8, 0x5a));
    g.setColorAt(1, QColor(0xf0, 0x9a, 0x2a));
  } else {
    g.setColorAt(0, QColor(0xf4, 0xf8, 0xfc));
    g.setColorAt(1, QColor(0xd6, 0xe2, 0xee));
  }
  p.setPen(QPen(on ? QColor(0xc0, 0x70, 0x10) : QColor(0x9a, 0xb0, 0xc6), 1));
  p.setBrush(g);
  // The half-pixel inset centres the one-pixel outline on whole pixels, which keeps it sharp.
  p.drawRoundedRect(QRectF(0.5, 0.5, 156, 55), 8, 8);
  p.setPen(Qt::NoPen);
  // The highlighted tab swaps the two colours: a white disc with a coloured glyph in place of a
  // coloured disc with a white one.
  p.setBrush(on ? QColor(Qt::white) : c);
  p.drawEllipse(QRectF(10, 8, 40, 40));
  draw_glyph(p, info.glyph, QRectF(17, 15, 26, 26), on ? c : QColor(Qt::white), on ? QColor(Qt::white) : c);
  QFont f;
  f.setPixelSize(18);
  f.setBold(true);
  p.setFont(f);
  p.setPen(on ? QColor(Qt::white) : QColor(0x23, 0x3a, 0x52));
  p.drawText(QRectF(58, 0, 96, 56), Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8(info.title));
  return pm;
}

// The bullet before a text link (25 × 20).
QPixmap bulletPicture(const QColor& c) {
  QPixmap pm(25, 20);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(QRectF(6, 4, 12, 12));
  p.setBrush(Qt::white);
  QPainterPath tri;
  tri.moveTo(10, 7);
  tri.lineTo(15, 10);
  tri.lineTo(10, 13);
  tri.closeSubpath();
  p.drawPath(tri);
  return pm;
}

// A tab picture that reports activation through a callback instead of a signal. Two of them lie on
// top of each other for each page, and select_page shows one of the two.
class TabLabel : public QLabel {
 public:
  TabLabel(QWidget* parent, std::function<void()> onClick) : QLabel(parent), onClick_(std::move(onClick)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    // Counts only when the button is let go inside the label, so dragging off the tab cancels the
    // click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) onClick_();
  }
  void keyPressEvent(QKeyEvent* e) override {
    // Other keys go on to the base class. Plain arrow keys don't get this far, as the event filter
    // of Tdaohang1 takes them first.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) onClick_();
    else QLabel::keyPressEvent(e);
  }
  // The focused tab wears a frame.
  void paintEvent(QPaintEvent* e) override {
    // The pixmap is painted first, otherwise it would cover the frame.
    QLabel::paintEvent(e);
    if (!hasFocus()) return;
    QPainter p(this);
    ui::draw_focus_frame(&p, rect(), palette());
  }
  void focusInEvent(QFocusEvent* e) override {
    QLabel::focusInEvent(e);
    // The frame depends on hasFocus(), so both gaining and losing the focus call for a repaint.
    update();
  }
  void focusOutEvent(QFocusEvent* e) override {
    QLabel::focusOutEvent(e);
    update();
  }

 private:
  std::function<void()> onClick_;
};

// The left column's ground.
class LeftColumn : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(0x2b, 0x4d, 0x73));
    g.setColorAt(1, QColor(0x18, 0x2f, 0x4a));
    p.fillRect(rect(), g);
    p.setPen(QColor(0xc8, 0xd8, 0xea));
    QFont f = font();
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    // The heading takes y = 10 to 40 and stays clear of the first tab, which the constructor
    // places at 52.
    p.drawText(QRect(0, 10, width(), 30), Qt::AlignCenter, QStringLiteral("操作导航"));
  }
};

// Return is the key of the main block and Enter that of the number pad; both have to be tested.
bool activates(QKeyEvent* e) {
  return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space;
}

}  // namespace

NavPicture::NavPicture(const QString& caption, const Glyph& glyph, QWidget* parent)
    : QWidget(parent), caption_(caption), glyph_(glyph) {
  // The drawing below uses fixed coordinates made for this size, so the layout must not stretch
  // the widget.
  setFixedSize(116, 113);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setToolTip(caption);
}

void NavPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor c = glyph_.color;
  // The inset of 1.5 leaves room for the thicker border: a pen of 2 reaches one pixel outside the
  // tile.
  const QRectF tile = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
  // Hover and focus both give the thick coloured border, but only hover tints the tile.
  p.setPen(QPen(hover_ || hasFocus() ? c : QColor(0xc6, 0xd2, 0xde), hover_ || hasFocus() ? 2 : 1));
  p.setBrush(hover_ ? mix(c, Qt::white, 0.88) : QColor(Qt::white));
  p.drawRoundedRect(tile, 10, 10);
  p.setPen(Qt::NoPen);
  p.setBrush(isEnabled() ? c : QColor(0xa0, 0xa0, 0xa0));
  const QRectF disc(33, 10, 50, 50);
  p.drawEllipse(disc);
  // Reads back the brush set for the disc, which is grey when the picture is disabled; setting
  // another brush in between would give the glyph the wrong background.
  draw_glyph(p, glyph_, disc.adjusted(10, 10, -10, -10), Qt::white, p.brush().color());
  QFont f = font();
  // Captions of up to six characters, such as 组装/拆卸单, get 15 pixels. 销售退货（POS） has nine and gets
  // 13, and may still wrap onto a second line.
  f.setPixelSize(caption_.size() > 6 ? 13 : 15);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(0x22, 0x33, 0x44));
  p.drawText(QRectF(2, 66, width() - 4, 40), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap, caption_);
  // The focus is told apart from the mouse's hover.
  if (hasFocus()) ui::draw_focus_frame(&p, rect(), palette());
}

void NavPicture::mouseReleaseEvent(QMouseEvent* e) {
  // As on the tabs, a release outside the picture cancels the click.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

void NavPicture::keyPressEvent(QKeyEvent* e) {
  if (activates(e)) emit clicked();
  else QWidget::keyPressEvent(e);
}

void NavPicture::enterEvent(QEnterEvent*) {
  hover_ = true;
  update();
}

void NavPicture::leaveEvent(QEvent*) {
  hover_ = false;
  update();
}

NavLink::NavLink(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  QFont f = font();
  f.setPixelSize(15);
  setFont(f);
  // Leaves space round the text for the focus frame.
  setMargin(4);
  restyle();
}

// Builds the whole style sheet anew from the enabled state and hover_, so it must run after a
// change to either. Disabled wins over hover: the link is grey without an underline. Enabled and
// under the mouse it becomes "QLabel { color: #c05a00; text-decoration: underline; }"; in the
// other cases %2 is empty.
void NavLink::restyle() {
  QString css = QStringLiteral("QLabel { color: %1; %2 }")
                    .arg(isEnabled() ? (hover_ ? QStringLiteral("#c05a00") : QStringLiteral("#1a4f8a"))
                                     : QStringLiteral("#9aa4ae"),
                         hover_ && isEnabled() ? QStringLiteral("text-decoration: underline;") : QString());
  // The focus frame is the style's (focus_style.h), round the margin.
  setStyleSheet(css);
}

void NavLink::mouseReleaseEvent(QMouseEvent* e) {
  if (isEnabled() && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}

void NavLink::keyPressEvent(QKeyEvent* e) {
  if (isEnabled() && activates(e)) emit clicked();
  else QLabel::keyPressEvent(e);
}

// hover_ follows the mouse on a disabled link too; restyle leaves it out of the look until the
// link is enabled.
void NavLink::enterEvent(QEnterEvent*) {
  hover_ = true;
  restyle();
}

void NavLink::leaveEvent(QEvent*) {
  hover_ = false;
  restyle();
}

void NavLink::changeEvent(QEvent* e) {
  QLabel::changeEvent(e);
  // The test of the type is needed: restyle sets a style sheet, which itself sends a style change
  // event back here, and without the test the two would call each other endlessly.
  if (e->type() == QEvent::EnabledChange) restyle();
}

}  // namespace shell

using namespace shell;

// Creates the tabs first, then the pages, and selects page 0 at the end, since select_page touches
// both tab arrays and the stack.
Tdaohang1::Tdaohang1(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Tdaohang1"));
  setWindowTitle(QStringLiteral("操作导航"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* left = new LeftColumn(this);
  left->setObjectName(QStringLiteral("Panel2"));
  left->setFixedWidth(172);
  layout->addWidget(left);
  for (int k = 0; k < kPages; ++k) {
    const PageInfo& info = kPageInfo[k];
    // Both labels of a page share this place. Tabs follow each other every 66 pixels, 56 of
    // picture and 10 of gap, so the last one starts at 52 + 5 × 66 = 382.
    const QRect place(8, 52 + k * 66, 157, 56);
    tabs_[k] = new TabLabel(left, [this, k] { select_page(k); });
    tabs_[k]->setObjectName(QString::fromLatin1(info.tab));
    tabs_[k]->setPixmap(tabPicture(info, false));
    tabs_[k]->setGeometry(place);
    tabsOn_[k] = new TabLabel(left, [this, k] { select_page(k); });
    tabsOn_[k]->setObjectName(QString::fromLatin1(info.tab) + QStringLiteral("On"));
    tabsOn_[k]->setPixmap(tabPicture(info, true));
    tabsOn_[k]->setGeometry(place);
    // Either label of the pair can have the focus, so both need the filter for the arrow keys.
    tabs_[k]->installEventFilter(this);
    tabsOn_[k]->installEventFilter(this);
  }

  auto* right = new QWidget(this);
  stack_ = new QStackedLayout(right);
  for (int k = 0; k < kPages; ++k) {
    pages_[k] = buildPage(k);
    // The page was created as a child of this widget; adding it to the stack makes it a child of
    // the right-hand side, which then owns it.
    stack_->addWidget(pages_[k]);
  }
  layout->addWidget(right, 1);
  select_page(0);
}

// Lays out one page from top to bottom: the picture rows, then the heading and grid of report
// links if the page has some, then a stretch that pushes it all upwards. Every picture and link
// gets its click connection and the arrow-key filter here; a widget added without the filter would
// leave the arrow keys dead while it has the focus.
QWidget* Tdaohang1::buildPage(int k) {
  const PageInfo& info = kPageInfo[k];
  const QColor color = info.glyph.color;
  auto* page = new NavPage(info, this);
  page->setObjectName(QString::fromLatin1(info.panel));
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(40, 64 + 28, 40, 20);
  v->setSpacing(22);

  for (const char* rowText : kRows[k]) {
    const QStringList tokens = QString::fromUtf8(rowText).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // An empty row is skipped before a layout is made, so it leaves no blank space.
    if (tokens.isEmpty()) continue;
    auto* row = new QHBoxLayout;
    row->setSpacing(18);
    row->addSpacing(10);
    for (const QString& t : tokens) {
      if (t == QStringLiteral("→")) {
        row->addWidget(new NavArrow(color, page));
        continue;
      }
      // Searches the rows of all pages by name alone. A word without a row adds nothing, and a
      // name listed twice would add two pictures.
      for (const PictureLink& pic : kPictures) {
        if (t != QLatin1String(pic.name)) continue;
        // The table is constant, so the colour is set on a copy.
        Glyph g = pic.glyph;
        g.color = color;
        auto* w = new NavPicture(QString::fromUtf8(pic.caption), g, page);
        w->setObjectName(t);
        // The lambda copies these pointers; they stay valid after the loop because they point to
        // string literals.
        const char* tested = pic.tested;
        const char* run = pic.run;
        connect(w, &NavPicture::clicked, this, [tested, run] { follow(tested, run); });
        w->installEventFilter(this);
        row->addWidget(w);
      }
    }
    row->addStretch(1);
    v->addLayout(row);
  }

  // The names only serve to tell whether the page has links; the loop further down makes them.
  QStringList names;
  for (const TextLink& l : kLinks)
    if (l.page == k) names << QString::fromLatin1(l.name);
  if (!names.isEmpty()) {
    auto* heading = new QLabel(QStringLiteral("相关报表"), page);
    QFont f = heading->font();
    f.setPixelSize(17);
    f.setBold(true);
    heading->setFont(f);
    // One arg() call fills both places of %1, so text and underline have the same colour.
    heading->setStyleSheet(QStringLiteral("QLabel { color: %1; border-bottom: 2px solid %1; padding-bottom: 4px; }")
                               .arg(color.name()));
    v->addSpacing(8);
    v->addWidget(heading);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(36);
    grid->setVerticalSpacing(10);
    const QPixmap bullet = bulletPicture(color);
    int n = 0;
    for (const TextLink& l : kLinks) {
      if (l.page != k) continue;
      auto* cell = new QHBoxLayout;
      cell->setSpacing(4);
      auto* b = new QLabel(page);
      b->setPixmap(bullet);
      b->setFixedSize(25, 20);
      auto* link = new NavLink(QString::fromUtf8(l.caption), page);
      link->setObjectName(QString::fromLatin1(l.name));
      const char* tested = l.tested;
      const char* run = l.run;
      connect(link, &NavLink::clicked, this, [tested, run] { follow(tested, run); });
      link->installEventFilter(this);
      cell->addWidget(b);
      cell->addWidget(link);
      cell->addStretch(1);
      // n counts the links of this page only: the eighth link, n = 7, goes to row 2, column 1.
      grid->addLayout(cell, n / 3, n % 3);
      ++n;
    }
    // Column 3 stays empty and takes the spare width, which keeps the three columns of links
    // together at the left.
    grid->setColumnStretch(3, 1);
    v->addLayout(grid);
  }
  v->addStretch(1);
  return page;
}

void Tdaohang1::select_page(int k) {
  // A page number out of range changes nothing.
  if (k < 0 || k >= kPages) return;
  // A tab that had the focus hands it to the tab now shown in its place.
  bool tab_focused = false;
  // Has to be asked before the loop below, since hiding a label takes the focus away from it.
  for (int i = 0; i < kPages; ++i) tab_focused = tab_focused || tabs_[i]->hasFocus() || tabsOn_[i]->hasFocus();
  current_ = k;
  for (int i = 0; i < kPages; ++i) {
    // Exactly one label of each pair is visible, the highlighted one on the current page alone.
    tabs_[i]->setVisible(i != k);
    tabsOn_[i]->setVisible(i == k);
  }
  stack_->setCurrentIndex(k);
  if (tab_focused) tabsOn_[k]->setFocus(Qt::TabFocusReason);
}

// Visibility is asked relative to the page, so the answer doesn't depend on whether the window is
// on screen. The list comes in the order of the widget tree, not of the screen, so callers must
// compare positions themselves.
QList<QWidget*> Tdaohang1::items(int k) const {
  QList<QWidget*> out;
  for (QWidget* w : pages_[k]->findChildren<QWidget*>())
    if ((qobject_cast<NavPicture*>(w) || qobject_cast<NavLink*>(w)) && w->isEnabled() && w->isVisibleTo(pages_[k]))
      out << w;
  return out;
}

// Works in two parts. From a tab, Up and Down give the plain label of the next tab, even though
// the highlighted one will be shown later; eventFilter takes a plain label as the sign to switch
// the page. From a picture or link the nearest enabled item of the current page is searched by
// position. The focus itself isn't moved here.
QWidget* Tdaohang1::neighbour(QWidget* from, int key) const {
  for (int k = 0; k < kPages; ++k) {
    if (from != tabs_[k] && from != tabsOn_[k]) continue;
    // The tabs don't wrap round: Up on the first and Down on the last lead nowhere.
    if (key == Qt::Key_Up) return k > 0 ? tabs_[k - 1] : nullptr;
    if (key == Qt::Key_Down) return k + 1 < kPages ? tabs_[k + 1] : nullptr;
    if (key != Qt::Key_Right) return nullptr;
    // Into the page: its first picture or link on screen.
    QWidget* first = nullptr;
    QPoint best;
    for (QWidget* w : items(current_)) {
      const QPoint p = w->mapTo(this, QPoint(0, 0));
      // The topmost corner wins, and at equal height the leftmost.
      if (!first || p.y() < best.y() || (p.y() == best.y() && p.x() < best.x())) {
        first = w;
        best = p;
      }
    }
    return first;
  }
  // On the page: the nearest item that way, the distance across the way
  // weighing three times the distance along it.
  const QPoint c = from->mapTo(this, from->rect().center());
  QWidget* found = nullptr;
  int score = 0;
  for (QWidget* w : items(current_)) {
    if (w == from) continue;
    // Measured between centres, so items of different sizes compare fairly.
    const QPoint d = w->mapTo(this, w->rect().center()) - c;
    int along = 0, across = 0;
    switch (key) {
      case Qt::Key_Right: along = d.x(), across = d.y(); break;
      case Qt::Key_Left: along = -d.x(), across = d.y(); break;
      case Qt::Key_Down: along = d.y(), across = d.x(); break;
      case Qt::Key_Up: along = -d.y(), across = d.x(); break;
      default: return nullptr;
    }
    // Items level with the start or behind it don't count as lying that way.
    if (along <= 0) continue;
    // For Right, a picture 134 along and 0 across scores 134, while a link 60 along and 150 across
    // scores 60 + 450 = 510, so the focus stays in the row. On a tie the item found first is kept.
    const int s = along + 3 * qAbs(across);
    if (!found || s < score) {
      found = w;
      score = s;
    }
  }
  // Returns the highlighted label, not the plain one, so that eventFilter only moves the focus and
  // leaves the page as it is.
  if (!found && key == Qt::Key_Left) return tabsOn_[current_];
  return found;
}

// Sees the keys of tabs, pictures and links before they do. Arrow keys pressed with a modifier,
// and all other keys, pass through untouched.
bool Tdaohang1::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress && o->isWidgetType()) {
    const auto* k = static_cast<QKeyEvent*>(e);
    const int key = k->key();
    if ((key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) &&
        k->modifiers() == Qt::NoModifier) {
      auto* from = static_cast<QWidget*>(o);
      if (QWidget* to = neighbour(from, key)) {
        bool tab = false;
        // Only plain labels are looked for, which neighbour returns for Up and Down alone.
        for (int i = 0; i < kPages; ++i) tab = tab || to == tabs_[i];
        if (tab) {
          // Up and Down on the tabs switch the page.
          for (int i = 0; i < kPages; ++i)
            if (to == tabs_[i]) select_page(i);
          // select_page has just hidden the plain label, so the focus goes to the highlighted one
          // now in its place.
          tabsOn_[current_]->setFocus(Qt::TabFocusReason);
        } else {
          to->setFocus(Qt::TabFocusReason);
        }
      }
      // The key is used up even when there is nowhere to go, so at an edge the focus stays put.
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

void Tdaohang1::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Not when the main window comes back from being minimised.
  if (!e->spontaneous()) select_page(0);
}
