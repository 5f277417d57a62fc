/*
 * Builds the main window's top toolbar from two constant tables. build_toolbar makes one button
 * for each row of kButtons, and the row decides whether it opens a list, closes the main window or
 * runs a menu item. popupMenu fills a list from the kPopups rows that carry its name. List entries
 * and item buttons both end in run_tested of the main window, which gets the item to test and the
 * item to run.
 */
#include "shell/menu/toolbar.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "shell/mainform.h"
#include "shell/menu/icons.h"

namespace shell {
namespace {

// A button tests `tested` (an item or submenu) and runs the action of `run`;
// a button with a popup opens its list instead.
struct ToolButton {
  const char* name;
  const char* caption;
  // Null together with run on buttons that open a list or close the window.
  const char* tested;
  const char* run;
  Glyph glyph;
  // Name of the list in kPopups; when set, tested and run are not looked at.
  const char* popup = nullptr;
  bool ownState = true;  // false: the run item's own Enabled state is not asked
};

// Must stand before kButtons, whose rows copy these colours: objects in one source file are
// initialised in the order they are defined.
const QColor kBlue(0x1f, 0x6f, 0xb5), kGreen(0x2e, 0x8b, 0x57), kOrange(0xd9, 0x6c, 0x1a),
    kPurple(0x7a, 0x4e, 0xa8), kRed(0xb8, 0x3b, 0x3b), kTeal(0x1c, 0x8a, 0x8f);

// The order here is the order on the bar, left to right.
const ToolButton kButtons[] = {
    {"RzToolButton9", "单据查询", "dxBarButton52", "dxBarButton52", {Shape::Doc, Sign::Search, kBlue}},
    {"RzToolButton5", "草稿查询", "dxBarButton238", "dxBarButton238", {Shape::Doc, Sign::Pencil, kTeal}},
    {"RzToolButton4", "库存状况", "dxBarSubItemKccx", "dxBarButton83", {Shape::Boxes, Sign::None, kOrange}},
    {"RzToolButton3", "现金银行", "dxBarButton99", "dxBarButton99", {Shape::Bank, Sign::None, kGreen}},
    {"RzToolButton2", "应收应付", "dxBarSubItemYsyf", "dxBarButton74", {Shape::Coin, Sign::Swap, kGreen}},
    {"RzToolButton6", "销售统计", nullptr, nullptr, {Shape::Chart, Sign::None, kPurple}, "PopupMenu1"},
    {"RzToolButton8", "经营报表", "dxBarButton216", "dxBarButton216", {Shape::Pie, Sign::None, kPurple}},
    {"RzToolButton7", "物价管理", "dxBarButton286", "dxBarButton286", {Shape::Tag, Sign::None, kRed}},
    {"RzToolButton1", "进货统计", "dxBarSubItemJhtj", "dxBarButton69", {Shape::Chart, Sign::In, kBlue}},
    {"RzToolButton10", "期初建帐", nullptr, nullptr, {Shape::Book, Sign::None, kTeal}, "PopupMenu2"},
    // Runs the opening of the books whenever 管理工具 is open, also when the
    // books are opened already.
    {"RzToolButton12", "开帐", "dxBarSubItemGlgj", "dxBarButton258", {Shape::Padlock, Sign::Key, kOrange}, nullptr,
     false},
    {"RzToolButton11", "退出系统", nullptr, nullptr, {Shape::Door, Sign::None, kRed}},
};

// Entries of the drop-down lists; an entry without a name is a separator.
struct PopupEntry {
  const char* menu;
  const char* name;
  const char* caption;
  const char* tested;
  const char* run;
};

const PopupEntry kPopups[] = {
    // 经营情况统计 here is the partner report of 单位经营情况.
    {"PopupMenu1", "N1", "商品销售统计", "dxBarSubItemXstj", "dxBarButton54"},
    {"PopupMenu1", "N2", "商品销售排行", "dxBarSubItemXstj", "dxBarButton174"},
    {"PopupMenu1", "N10", "商品销售成本", "dxBarSubItemXstj", "dxBarButton170"},
    {"PopupMenu1", "N11", "经营情况统计", "dxBarSubItemXstj", "dxBarButton202"},
    {"PopupMenu1", "N12", "单位回款统计", "dxBarSubItemXstj", "dxBarButton203"},
    {"PopupMenu1", "N13", "畅销商品查询", "dxBarSubItemXstj", "dxBarButton169"},
    {"PopupMenu2", "N3", "库存商品（期初）", "dxBarSubItemQcjz", "dxBarButton111"},
    {"PopupMenu2", "N4", "应收应付（期初）", "dxBarSubItemQcjz", "dxBarButton112"},
    {"PopupMenu2", "N5", "现金银行（期初）", "dxBarSubItemQcjz", "dxBarButton122"},
    {"PopupMenu2", nullptr, nullptr, nullptr, nullptr},
    {"PopupMenu2", "N7", "委托商品（期初）", "dxBarSubItemQcjz", "dxBarButton113"},
    {"PopupMenu2", "N8", "借出商品（期初）", "dxBarSubItemQcjz", "dxBarButton116"},
    {"PopupMenu2", "N9", "借进商品（期初）", "dxBarSubItemQcjz", "dxBarButton117"},
};

// The menu belongs to the main window, because a tool button doesn't take ownership of the menu
// set on it. A name without rows gives an empty list.
QMenu* popupMenu(Tmainform* main, const QString& name) {
  auto* menu = new QMenu(main);
  menu->setObjectName(name);
  for (const PopupEntry& e : kPopups) {
    if (name != QLatin1String(e.menu)) continue;
    // Tested before the other fields are used, since they are null too in a separator row.
    if (!e.name) {
      menu->addSeparator();
      continue;
    }
    QAction* a = menu->addAction(QString::fromUtf8(e.caption));
    a->setObjectName(QString::fromLatin1(e.name));
    const QString tested = QString::fromLatin1(e.tested), run = QString::fromLatin1(e.run);
    // The names are captured by value because the action outlives this loop. With main as the
    // context, the connection ends when the window is destroyed.
    QObject::connect(a, &QAction::triggered, main, [main, tested, run] { main->run_tested(tested, run); });
  }
  return menu;
}

}  // namespace

void build_toolbar(Tmainform* main) {
  auto* bar = new QToolBar(main);
  bar->setObjectName(QStringLiteral("ToolBar1"));
  bar->setMovable(false);
  bar->setFloatable(false);
  // Keeps a right click from reaching the main window, whose standard menu would let the user hide
  // the bar.
  bar->setContextMenuPolicy(Qt::PreventContextMenu);
  bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  bar->setIconSize(QSize(32, 32));
  main->addToolBar(Qt::TopToolBarArea, bar);
  for (const ToolButton& b : kButtons) {
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setText(QString::fromUtf8(b.caption));
    button->setIcon(QIcon(glyph_pixmap(b.glyph, 64)));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setMinimumWidth(72);
    // The list is tested first, because its rows have no run item either and would otherwise close
    // the program. Only 退出系统 has neither and gets to the second branch.
    if (b.popup) {
      button->setMenu(popupMenu(main, QString::fromLatin1(b.popup)));
      // The list opens on the press itself, so no clicked connection is needed.
      button->setPopupMode(QToolButton::InstantPopup);
    } else if (!b.run) {
      // Goes through the window's close event, which can still refuse.
      QObject::connect(button, &QToolButton::clicked, main, [main] { main->close(); });
    } else {
      const QString tested = QString::fromLatin1(b.tested), run = QString::fromLatin1(b.run);
      // Copied for the lambda; only 开帐 passes false.
      const bool ownState = b.ownState;
      QObject::connect(button, &QToolButton::clicked, main,
                       [main, tested, run, ownState] { main->run_tested(tested, run, ownState); });
    }
    bar->addWidget(button);
  }
}

}  // namespace shell
