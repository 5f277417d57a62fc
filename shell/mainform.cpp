/*
 * Builds the main window's menu from a table, decides which items can be used, and sends a click
 * to the code that handles it. Handlers and windows are registered by name in static tables that
 * do not belong to the window, so modules can register before or after it is made. An item is
 * enabled when its permission flag is set and something exists to run for it, and each change to
 * the registrations works this out again. The first showing starts a one-shot timer, which hands
 * control to the login driver once the event loop runs. Logging in and changing the account set go
 * through the same permission flags, which can be saved and put back as a snapshot.
 */
#include "shell/mainform.h"

#include <QAction>
#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>

#include "shell/app_paths.h"
#include "shell/boxes.h"
#include "shell/guard.h"
#include "shell/login/wizard.h"
#include "shell/menu/open_items.h"
#include "shell/menu/tdaohang1.h"
#include "shell/menu/toolbar.h"
#include "shell/operators/tczyxx.h"
#include "shell/operators/tmmxg.h"
#include "shell/registry.h"
#include "shell/shared_state.h"
#include "shell/smallforms.h"
#include "shell/admin/txtpz.h"

// Set by the first Tmainform constructed and cleared by that one's destructor, so the free
// functions here test it for null before use.
Tmainform* mainform = nullptr;

namespace {

// Held in a function so that it is constructed at first use. A setter called early, even during
// static initialisation, therefore finds a live object. The tables below work the same way.
std::function<void(Tmainform*)>& loginDriver() {
  static std::function<void(Tmainform*)> d;
  return d;
}

// Handlers by menu item name. runAction looks here first, so an entry takes the place of both the
// item's row in the opening table and a built-in handler of the same name.
QHash<QString, MenuAction>& menuActions() {
  static QHash<QString, MenuAction> a;
  return a;
}

// How to show a window, by window name. The function stored here does the whole showing, and for a
// modal dialog it returns after the dialog has closed.
QHash<QString, std::function<void()>>& windowShows() {
  static QHash<QString, std::function<void()>> w;
  return w;
}

// Gives the dialog itself rather than showing it, for callers that must go on while it is open. A
// window registered this way also has an entry in windowShows.
QHash<QString, std::function<QDialog*()>>& windowInstances() {
  static QHash<QString, std::function<QDialog*()>> w;
  return w;
}

// Shown for each refusal in run_item and run_tested, so it also appears when an item is unknown,
// is a submenu, or has nothing to run yet.
const QString kNoRight = QStringLiteral("您没有此项权限！   ");

// The main menu: parent ("" for the menu bar), component name, caption and
// whether the entry is a submenu. Order is menu order.
struct MenuEntry {
  // Must name a submenu row that stands earlier in the table, because buildMenus resolves parents
  // in a single pass. An unresolved parent puts the entry on the menu bar, and may_run then
  // refuses it, since the walk up reaches a name with no item.
  const char* parent;
  const char* name;
  const char* caption;
  bool submenu;
};

// Names are the keys for rights, handlers and the parent chain, so each must be unique: a second
// row with the same name would replace the first in items_ while the first stayed in its menu.
// Nesting follows the parent column, for example dxBarButton174 in dxBarSubItemXsphb in
// dxBarSubItemXstj in dxBarSubItemYwbb.
const MenuEntry kMenu[] = {
    {"", "dxBarSubItemJbxx", "基本信息(&B)", true},
    {"dxBarSubItemJbxx", "dxBarButton8", "商品分类", false},
    {"dxBarSubItemJbxx", "dxBarButton234", "仓库分类", false},
    {"dxBarSubItemJbxx", "dxBarButton235", "往来分类", false},
    {"dxBarSubItemJbxx", "dxBarButton10", "商品信息", false},
    {"dxBarSubItemJbxx", "dxBarButton11", "仓库信息", false},
    {"dxBarSubItemJbxx", "dxBarButton7", "往来单位", false},
    {"dxBarSubItemJbxx", "dxBarButton5", "地区信息", false},
    {"dxBarSubItemJbxx", "dxBarButton121", "计量单位", false},
    {"dxBarSubItemJbxx", "dxBarButton246", "辅助单位", false},
    {"dxBarSubItemJbxx", "dxBarButton247", "商品库位", false},
    {"dxBarSubItemJbxx", "dxBarButton268", "项目资料", false},
    {"dxBarSubItemJbxx", "dxBarButton15", "员工信息", false},
    {"dxBarSubItemJbxx", "dxBarButton14", "部门信息", false},
    {"dxBarSubItemJbxx", "dxBarButton120", "现金银行", false},
    {"dxBarSubItemJbxx", "dxBarButton18", "其它付款", false},
    {"dxBarSubItemJbxx", "dxBarButton110", "其它收款", false},

    {"", "dxBarSubItemYwcl", "业务处理(&C)", true},
    {"dxBarSubItemYwcl", "dxBarButton2", "采购订单", false},
    {"dxBarSubItemYwcl", "dxBarButton3", "采购入库单", false},
    {"dxBarSubItemYwcl", "dxBarButton20", "采购退货单", false},
    {"dxBarSubItemYwcl", "dxBarButton4", "付款单", false},
    {"dxBarSubItemYwcl", "dxBarButton289", "查询采购订单", false},
    {"dxBarSubItemYwcl", "dxBarButton23", "销售订单", false},
    {"dxBarSubItemYwcl", "dxBarButton24", "销售出库单", false},
    {"dxBarSubItemYwcl", "dxBarButton28", "销售退货单", false},
    {"dxBarSubItemYwcl", "dxBarButton25", "收款单", false},
    {"dxBarSubItemYwcl", "dxBarButton273", "查询销售订单", false},
    {"dxBarSubItemYwcl", "dxBarButton274", "借进单", false},
    {"dxBarSubItemYwcl", "dxBarButton275", "借进还出单", false},
    {"dxBarSubItemYwcl", "dxBarButton276", "借出单", false},
    {"dxBarSubItemYwcl", "dxBarButton278", "借出还回单", false},
    {"dxBarSubItemYwcl", "dxBarButton279", "委托发货单", false},
    {"dxBarSubItemYwcl", "dxBarButton280", "委托结算单", false},
    {"dxBarSubItemYwcl", "dxBarButton282", "委托退货单", false},
    {"dxBarSubItemYwcl", "dxBarButton281", "委托调价单", false},
    {"dxBarSubItemYwcl", "dxBarButton27", "销售（POS）", false},
    {"dxBarSubItemYwcl", "dxBarButton124", "销售退货（POS）", false},
    {"dxBarSubItemYwcl", "dxBarButton290", "客户档案管理", false},
    {"dxBarSubItemYwcl", "dxBarButton291", "客户联系管理", false},

    {"", "dxBarSubItemCkgl", "仓库管理(&M)", true},
    {"dxBarSubItemCkgl", "dxBarButton31", "领料单", false},
    {"dxBarSubItemCkgl", "dxBarButton32", "退料单", false},
    {"dxBarSubItemCkgl", "dxBarButton33", "产品进仓单", false},
    {"dxBarSubItemCkgl", "dxBarButton239", "产品出仓单", false},
    {"dxBarSubItemCkgl", "dxBarButton35", "商品调价单", false},
    {"dxBarSubItemCkgl", "dxBarButton34", "存货移库单", false},
    {"dxBarSubItemCkgl", "dxBarButton36", "报损单", false},
    {"dxBarSubItemCkgl", "dxBarButton125", "报溢单", false},
    {"dxBarSubItemCkgl", "dxBarButton38", "组装/拆卸单", false},
    // The review of pending product receipts and issues.
    {"dxBarSubItemCkgl", "dxBarButtonShcprc", "审核产品入仓", false},
    {"dxBarSubItemCkgl", "dxBarButtonShcpcc", "审核产品出仓", false},
    {"dxBarSubItemCkgl", "dxBarButtonRcccsh", "入仓出仓审核", false},

    {"", "dxBarSubItemZwgl", "帐务管理(&F)", true},
    {"dxBarSubItemZwgl", "dxBarButton40", "费用支出单", false},
    {"dxBarSubItemZwgl", "dxBarButton41", "其它收入单", false},
    {"dxBarSubItemZwgl", "dxBarButton139", "提现存现单", false},
    {"dxBarSubItemZwgl", "dxBarButton262", "支票信息添加", false},
    {"dxBarSubItemZwgl", "dxBarButton263", "支票信息查询", false},
    {"dxBarSubItemZwgl", "dxBarButton137", "应收款增加", false},
    {"dxBarSubItemZwgl", "dxBarButton138", "应收款减少", false},
    {"dxBarSubItemZwgl", "dxBarButton135", "应付款增加", false},
    {"dxBarSubItemZwgl", "dxBarButton136", "应付款减少", false},

    {"", "dxBarSubItemYwbb", "业务报表(&R)", true},
    {"dxBarSubItemYwbb", "dxBarButton52", "业务单据查询", false},
    {"dxBarSubItemYwbb", "dxBarButton238", "业务草稿查询", false},
    {"dxBarSubItemYwbb", "dxBarSubItemJhtj", "进货统计", true},
    {"dxBarSubItemJhtj", "dxBarButton69", "商品进货统计", false},
    {"dxBarSubItemJhtj", "dxBarButton66", "单位进货统计", false},
    {"dxBarSubItemJhtj", "dxBarButton211", "仓库进货统计", false},
    {"dxBarSubItemJhtj", "dxBarButton160", "业务员进货统计", false},
    {"dxBarSubItemJhtj", "dxBarButton252", "项目进货统计", false},
    {"dxBarSubItemJhtj", "dxBarButton283", "进货订单查询", false},
    {"dxBarSubItemJhtj", "dxBarButton158", "商品进货订单统计", false},
    {"dxBarSubItemJhtj", "dxBarButton159", "单位进货订单统计", false},
    {"dxBarSubItemJhtj", "dxBarButton161", "业务员进货订单统计", false},
    {"dxBarSubItemYwbb", "dxBarSubItemXstj", "销售统计", true},
    {"dxBarSubItemXstj", "dxBarButton54", "商品销售统计", false},
    {"dxBarSubItemXstj", "dxBarButton53", "单位销售统计", false},
    {"dxBarSubItemXstj", "dxBarButton210", "仓库销售统计", false},
    {"dxBarSubItemXstj", "dxBarButton162", "业务员销售统计", false},
    {"dxBarSubItemXstj", "dxBarButton251", "项目销售统计", false},
    {"dxBarSubItemXstj", "dxBarButton164", "销售折扣统计", false},
    {"dxBarSubItemXstj", "dxBarButton168", "全年销售统计", false},
    {"dxBarSubItemXstj", "dxBarSubItemXsphb", "销售排行榜", true},
    {"dxBarSubItemXsphb", "dxBarButton174", "按商品排名", false},
    {"dxBarSubItemXsphb", "dxBarButton175", "按单位排名", false},
    {"dxBarSubItemXsphb", "dxBarButton176", "按仓库排名", false},
    {"dxBarSubItemXsphb", "dxBarButton177", "按业务员排名", false},
    {"dxBarSubItemXstj", "dxBarButton217", "部门销售统计", false},
    {"dxBarSubItemXstj", "dxBarButton165", "地区销售统计", false},
    {"dxBarSubItemXstj", "dxBarButton166", "分类销售统计", false},
    {"dxBarSubItemXstj", "dxBarButton170", "商品销售成本", false},
    {"dxBarSubItemXstj", "dxBarButton228", "商品销售分布", false},
    {"dxBarSubItemXstj", "dxBarButton169", "畅销商品查询", false},
    {"dxBarSubItemXstj", "dxBarButton172", "滞销商品查询", false},
    {"dxBarSubItemXstj", "dxBarButton202", "单位经营情况", false},
    {"dxBarSubItemXstj", "dxBarButton203", "单位回款统计", false},
    {"dxBarSubItemXstj", "dxBarButton173", "销售开票查询", false},
    {"dxBarSubItemXstj", "dxBarButton237", "商品销售开票查询", false},
    {"dxBarSubItemXstj", "dxBarButton284", "销售订单查询", false},
    {"dxBarSubItemXstj", "dxBarButton163", "商品销售订单统计", false},
    {"dxBarSubItemXstj", "dxBarButton62", "单位销售订单统计", false},
    {"dxBarSubItemXstj", "dxBarButton63", "业务员销售订单统计", false},
    {"dxBarSubItemYwbb", "dxBarSubItemKccx", "库存查询", true},
    {"dxBarSubItemKccx", "dxBarButton83", "库存状况查询", false},
    {"dxBarSubItemKccx", "dxBarButton212", "商品仓库分布", false},
    {"dxBarSubItemKccx", "dxBarButton215", "入库出库列表", false},
    {"dxBarSubItemKccx", "dxBarButton264", "按规格型号查询", false},
    {"dxBarSubItemKccx", "dxBarButton140", "库存上限报警", false},
    {"dxBarSubItemKccx", "dxBarButton141", "库存下限报警", false},
    {"dxBarSubItemKccx", "dxBarButton142", "商品保质期查询", false},
    {"dxBarSubItemYwbb", "dxBarSubItemJjjccx", "借进借出查询", true},
    {"dxBarSubItemJjjccx", "dxBarButton146", "借进商品查询", false},
    {"dxBarSubItemJjjccx", "dxBarButton147", "借出商品查询", false},
    {"dxBarSubItemYwbb", "dxBarSubItemDjtj", "单据统计", true},
    {"dxBarSubItemDjtj", "dxBarButton181", "进货单", false},
    {"dxBarSubItemDjtj", "dxBarButton180", "进货退货单", false},
    {"dxBarSubItemDjtj", "dxBarButton178", "销售单", false},
    {"dxBarSubItemDjtj", "dxBarButton179", "销售退货单", false},
    {"dxBarSubItemDjtj", "dxBarButton208", "零售单", false},
    {"dxBarSubItemDjtj", "dxBarButton209", "零售退货单", false},
    {"dxBarSubItemDjtj", "dxBarButton185", "领料单", false},
    {"dxBarSubItemDjtj", "dxBarButton186", "退料单", false},
    {"dxBarSubItemDjtj", "dxBarButton193", "产品入库", false},
    {"dxBarSubItemDjtj", "dxBarButton187", "报溢单", false},
    {"dxBarSubItemDjtj", "dxBarButton182", "报损单", false},
    {"dxBarSubItemDjtj", "dxBarButton183", "调价单", false},
    {"dxBarSubItemDjtj", "dxBarButton184", "移库单", false},
    {"dxBarSubItemDjtj", "dxBarButton194", "组装拆卸单", false},
    {"dxBarSubItemDjtj", "dxBarSubItemDjtjJjjc", "借进借出", true},
    {"dxBarSubItemDjtjJjjc", "dxBarButton197", "借进", false},
    {"dxBarSubItemDjtjJjjc", "dxBarButton198", "借进还出", false},
    {"dxBarSubItemDjtjJjjc", "dxBarButton195", "借出", false},
    {"dxBarSubItemDjtjJjjc", "dxBarButton196", "借出还入", false},
    {"dxBarSubItemYwbb", "dxBarSubItemWtdxcx", "委托代销查询", true},
    {"dxBarSubItemWtdxcx", "dxBarButton155", "委托客户查询", false},
    {"dxBarSubItemWtdxcx", "dxBarButton156", "委托往来分析", false},
    {"dxBarSubItemWtdxcx", "dxBarButton157", "委托库存查询", false},
    {"dxBarSubItemYwbb", "dxBarSubItemJxctj", "进销存统计", true},
    {"dxBarSubItemJxctj", "dxBarButton213", "所有商品", false},
    {"dxBarSubItemJxctj", "dxBarButton214", "指定商品", false},
    {"dxBarSubItemYwbb", "dxBarSubItemYwykh", "业务员考核", true},
    {"dxBarSubItemYwykh", "dxBarButton88", "业绩查询", false},
    {"dxBarSubItemYwykh", "dxBarButton90", "应收帐款查询", false},
    {"dxBarSubItemYwykh", "dxBarButton91", "回款查询", false},
    {"dxBarSubItemYwbb", "dxBarSubItemYsyf", "应收应付", true},
    {"dxBarSubItemYsyf", "dxBarButton74", "应收应付状况", false},
    {"dxBarSubItemYsyf", "dxBarButton78", "超期应收款", false},
    {"dxBarSubItemYsyf", "dxBarButton76", "客户往来分析", false},
    {"dxBarSubItemYsyf", "dxBarButton144", "帐龄分析", false},
    {"dxBarSubItemYsyf", "dxBarButton145", "未结算单据查询", false},
    {"dxBarSubItemYwbb", "dxBarButton216", "经营情况统计", false},
    {"dxBarSubItemYwbb", "dxBarButton99", "现金银行", false},
    {"dxBarSubItemYwbb", "dxBarButton92", "收付款日报", false},
    {"dxBarSubItemYwbb", "dxBarSubItemQtfksk", "其它付款/收款", true},
    {"dxBarSubItemQtfksk", "dxBarButton98", "其它收款查询", false},
    {"dxBarSubItemQtfksk", "dxBarButton204", "历月其它收款", false},
    {"dxBarSubItemQtfksk", "dxBarButton206", "员工其它收款", false},
    {"dxBarSubItemQtfksk", "dxBarButton205", "部门其它收款", false},
    {"dxBarSubItemQtfksk", "dxBarButton254", "往来其它收款", false},
    {"dxBarSubItemQtfksk", "dxBarButton188", "其它付款查询", false},
    {"dxBarSubItemQtfksk", "dxBarButton207", "历月其它付款", false},
    {"dxBarSubItemQtfksk", "dxBarButton189", "员工其它付款", false},
    {"dxBarSubItemQtfksk", "dxBarButton190", "部门其它付款", false},
    {"dxBarSubItemQtfksk", "dxBarButton250", "项目其它付款", false},
    {"dxBarSubItemQtfksk", "dxBarButton253", "往来其它付款", false},

    {"", "dxBarSubItemFzgn", "辅助功能(&O)", true},
    {"dxBarSubItemFzgn", "dxBarButton286", "物价管理", false},
    {"dxBarSubItemFzgn", "dxBarButton287", "价格折扣跟踪信息", false},
    {"dxBarSubItemFzgn", "dxBarButton288", "进货销售退货价格跟踪", false},

    {"", "dxBarSubItemXtwh", "系统维护(&S)", true},
    {"dxBarSubItemXtwh", "dxBarSubItemQcjz", "期初建帐", true},
    {"dxBarSubItemQcjz", "dxBarButton111", "库存商品（期初）", false},
    {"dxBarSubItemQcjz", "dxBarButton112", "应收应付（期初）", false},
    {"dxBarSubItemQcjz", "dxBarButton122", "现金银行（期初）", false},
    {"dxBarSubItemQcjz", "dxBarButton113", "委托商品（期初）", false},
    {"dxBarSubItemQcjz", "dxBarButton116", "借出商品（期初）", false},
    {"dxBarSubItemQcjz", "dxBarButton117", "借进商品（期初）", false},
    {"dxBarSubItemXtwh", "dxBarButton109", "会员卡管理", false},
    {"dxBarSubItemXtwh", "dxBarSubItemGlgj", "管理工具", true},
    {"dxBarSubItemGlgj", "dxBarButton104", "系统配置", false},
    {"dxBarSubItemGlgj", "dxBarButton258", "开帐", false},
    {"dxBarSubItemGlgj", "dxBarButton259", "反开帐", false},
    {"dxBarSubItemGlgj", "dxBarButton106", "系统重建", false},
    {"dxBarSubItemXtwh", "dxBarButton44", "数据备份", false},
    {"dxBarSubItemXtwh", "dxBarButton45", "数据恢复", false},
    {"dxBarSubItemXtwh", "dxBarButton248", "数据导入", false},
    {"dxBarSubItemXtwh", "dxBarButton46", "操作员及授权", false},
    {"dxBarSubItemXtwh", "dxBarButton47", "修改密码", false},
    {"dxBarSubItemXtwh", "dxBarButton48", "上机日志", false},
    {"dxBarSubItemXtwh", "dxBarButton49", "更换操作员", false},
    {"dxBarSubItemXtwh", "dxBarButton50", "更换帐套", false},

    {"", "dxBarSubItemBz", "帮助(&H)", true},
    {"dxBarSubItemBz", "dxBarButton75", "帮助(&H)", false},
    {"dxBarSubItemBz", "dxBarButton77", "关于(&A)...", false},
    {"dxBarSubItemBz", "dxBarButton51", "导航窗口", false},

    {"", "dxBarButton236", "显示导航窗口", false},
};

// Items that start hidden: reached from elsewhere only, or shown by the
// account set's switches (KG12, KG13). 数据导入 is shown: the import window
// has no other way in.
const char* const kHiddenAtStart[] = {"dxBarButton27",  "dxBarButton124", "dxBarButton252",
                                      "dxBarButton251", "dxBarButton250", "dxBarButton254",
                                      "dxBarButton253"};
// Items disabled at start: 反开帐 until the books are opened, and the
// switch-dependent items.
const char* const kDisallowedAtStart[] = {"dxBarButton259", "dxBarButton252", "dxBarButton251",
                                          "dxBarButton250", "dxBarButton254", "dxBarButton253"};

// The permission is kept on the action apart from its enabled state. An item that is permitted but
// has no handler stays disabled, and becomes enabled at a later refresh without anyone granting
// the right again.
const char* kAllowedProperty = "tallyraAllowed";

}  // namespace

// Registering the same item again replaces its handler. Before the main window exists there is
// nothing to refresh; buildMenus ends with a refresh that picks up what was registered by then.
void register_menu_action(const QString& item, MenuAction action) {
  menuActions().insert(item, std::move(action));
  if (mainform) mainform->refresh_items();
}

bool menu_action_registered(const QString& item) { return menuActions().contains(item); }

// The refresh matters because an item opened through the opening table is enabled only when
// open_item_ready accepts its row, and that is asked again here.
void register_window_show(const QString& window, std::function<void()> show) {
  windowShows().insert(window, std::move(show));
  if (mainform) mainform->refresh_items();
}

bool window_show_registered(const QString& window) { return windowShows().contains(window); }

// Stores the function twice: as it is for open_registered_window, and wrapped in exec() for
// show_registered_window. Neither path deletes the dialog, so its lifetime stays with whoever
// supplies the function.
void register_window_instance(const QString& window, std::function<QDialog*()> instance) {
  windowInstances().insert(window, instance);
  register_window_show(window, [instance] { instance()->exec(); });
}

// Opens the dialog and returns at once; closed runs when the dialog finishes, whether accepted or
// rejected. On false, for an unknown window or one already visible, closed is not kept and will
// not be called.
bool open_registered_window(const QString& window, std::function<void()> closed) {
  const auto it = windowInstances().constFind(window);
  if (it == windowInstances().constEnd() || !*it) return false;
  QDialog* d = (*it)();
  if (d->isVisible()) return false;  // already open: one instance
  // The same dialog may be handed out again next time. A lasting connection would pile up: at the
  // third closing, the callbacks of the first two openings would run as well.
  QObject::connect(d, &QDialog::finished, d, [closed](int) { if (closed) closed(); },
                   Qt::SingleShotConnection);
  // Over every window below it, as a modal one, but the caller goes on.
  d->setWindowModality(Qt::ApplicationModal);
  d->show();
  return true;
}

// True means a show function was found and run; it says nothing of how the dialog ended. With an
// instance registration the call blocks until the dialog closes.
bool show_registered_window(const QString& window) {
  const auto it = windowShows().constFind(window);
  if (it == windowShows().constEnd() || !*it) return false;
  const auto show = *it;  // the window may register again while shown
  show();
  return true;
}

namespace {
std::function<void()>& closeQuery() {
  static std::function<void()> q;
  return q;
}
}  // namespace

// There is one hook, so a new one replaces the last and an empty function removes it. closeEvent
// runs it before the base class handles the event, while the window is still up.
void set_close_query(std::function<void()> query) { closeQuery() = std::move(query); }

// Empties the three registration tables and disables the items that lost their handler. The
// built-in handlers, the login driver and the close hook are kept.
void clear_menu_registrations() {
  menuActions().clear();
  windowShows().clear();
  windowInstances().clear();
  if (mainform) mainform->refresh_items();
}

// Must be set before Timer1 fires, because the timer runs once and a driver set later is not
// called by it.
void Tmainform::set_login_driver(std::function<void(Tmainform*)> driver) {
  loginDriver() = std::move(driver);
}

bool Tmainform::has_login_driver() { return bool(loginDriver()); }

Tmainform::Tmainform(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Tmainform"));
  setWindowTitle(QStringLiteral("Tallyra进销存"));
  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto* panelLayout = new QVBoxLayout(Panel1);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  setCentralWidget(Panel1);
  daohang = new Tdaohang1(Panel1);
  panelLayout->addWidget(daohang);

  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("dxStatusBar1"));
  // Minimum widths in pixels, 830 together; a longer text can still widen its panel.
  // show_status_bar fills panels 0 to 3 with the account set, login date, operator and
  // sys_config.DWQC.
  const int widths[5] = {230, 150, 150, 220, 80};
  for (int i = 0; i < 5; ++i) {
    panels_[i] = new QLabel(bar);
    panels_[i]->setObjectName(QStringLiteral("dxStatusBar1Panel%1").arg(i));
    panels_[i]->setAlignment(Qt::AlignCenter);
    panels_[i]->setMinimumWidth(widths[i]);
    bar->addWidget(panels_[i]);
  }

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // One shot, because the login dialogs run event loops of their own and a repeating timer would
  // fire again inside them. The 1 ms delay lets the show event finish before the first dialog
  // opens.
  Timer1->setSingleShot(true);
  Timer1->setInterval(1);
  connect(Timer1, &QTimer::timeout, this, &Tmainform::Timer1Timer);

  // These must be in place before buildMenus, which ends by enabling the items that have something
  // to run. Filled afterwards, they would leave the three items disabled until the next refresh.
  builtin_.insert(QStringLiteral("dxBarButton49"), [this] { dxBarButton49Click(); });
  builtin_.insert(QStringLiteral("dxBarButton50"), [this] { dxBarButton50Click(); });
  builtin_.insert(QStringLiteral("dxBarButton75"), [this] { dxBarButton75Click(); });
  buildMenus();
  shell::build_toolbar(this);
  if (!mainform) mainform = this;
}

Tmainform::~Tmainform() {
  if (mainform == this) mainform = nullptr;
}

// Makes one pass over kMenu and fills the lookup tables together: items_ for actions, menus_ for
// submenus, parents_ for the chain that may_run climbs, and order_ for menu order. Run it once per
// window, since a second pass would add the entries again.
void Tmainform::buildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("dxBarManager1"));
  bar->setContextMenuPolicy(Qt::PreventContextMenu);  // not customisable
  for (const MenuEntry& e : kMenu) {
    const QString name = QString::fromUtf8(e.name);
    const QString parent = QString::fromUtf8(e.parent);
    const QString caption = QString::fromUtf8(e.caption);
    QMenu* into = parent.isEmpty() ? nullptr : menus_.value(parent);
    QAction* a = nullptr;
    if (e.submenu) {
      auto* m = new QMenu(caption, into ? static_cast<QWidget*>(into) : bar);
      m->setObjectName(name);
      menus_.insert(name, m);
      // A submenu is kept in items_ by its menu action, so it can be hidden, permitted and saved
      // in a snapshot exactly like a plain item.
      a = m->menuAction();
      if (into) into->addMenu(m);
      else bar->addMenu(m);
    } else {
      a = new QAction(caption, this);
      if (into) into->addAction(a);
      else bar->addAction(a);
      // The handler is looked up at each click, so one registered later works without a new
      // connection. No right is tested here: a disabled action does not trigger, and set_allowed
      // keeps an item without the right disabled. The name is captured by value because the loop's
      // variable ends with each turn.
      connect(a, &QAction::triggered, this, [this, name] { runAction(name); });
    }
    a->setObjectName(name);
    a->setProperty(kAllowedProperty, true);
    items_.insert(name, a);
    parents_.insert(name, parent);
    order_ << name;
  }
  // This name and those in the two start lists must be rows of kMenu, since the pointer found is
  // used without a test.
  items_.value(QStringLiteral("dxBarButton75"))->setShortcut(QKeySequence(Qt::Key_F1));
  for (const char* n : kHiddenAtStart) items_.value(QString::fromUtf8(n))->setVisible(false);
  for (const char* n : kDisallowedAtStart)
    items_.value(QString::fromUtf8(n))->setProperty(kAllowedProperty, false);
  refresh_items();
}

// Null for an unknown name. A submenu's name gives its menu action here and the menu itself from
// submenu().
QAction* Tmainform::item(const QString& name) const { return items_.value(name); }
QMenu* Tmainform::submenu(const QString& name) const { return menus_.value(name); }
QStringList Tmainform::item_names() const { return order_; }
QString Tmainform::parent_menu(const QString& name) const { return parents_.value(name); }

// Looks in the same three places as runAction. A new kind of handler must be added to both, or
// items would be enabled with nothing to run, or disabled although they could run.
bool Tmainform::has_action(const QString& name) const {
  if (menuActions().contains(name) || builtin_.contains(name)) return true;
  const shell::OpenItem* row = shell::find_open_item(name);
  return row && shell::open_item_ready(*row);
}

// Stores the right, then derives the enabled state from it. With allowed true and no handler, the
// flag is true and the item is disabled; once a handler is registered, refresh_items calls this
// with the same flag and the item is enabled. Submenus need no handler. Unknown names are ignored.
void Tmainform::set_allowed(const QString& name, bool allowed) {
  QAction* a = items_.value(name);
  if (!a) return;
  a->setProperty(kAllowedProperty, allowed);
  a->setEnabled(allowed && (menus_.contains(name) || has_action(name)));
}

// Reads the stored right, not isEnabled(), which is also false for a permitted item without a
// handler. An unknown name is not allowed.
bool Tmainform::allowed(const QString& name) const {
  QAction* a = items_.value(name);
  return a && a->property(kAllowedProperty).toBool();
}

// An item may run only if it and each menu above it are permitted: dxBarButton174 is refused when
// dxBarSubItemYwbb, three levels up, is not. Visibility plays no part.
bool Tmainform::may_run(const QString& name) const {
  // Needed for an empty name, which would skip the loop below and come out as permitted.
  if (!items_.contains(name)) return false;
  for (QString n = name; !n.isEmpty(); n = parents_.value(n))
    if (!allowed(n)) return false;
  return true;
}

// Gives each item its own flag back, so rights do not change and just the enabled state is worked
// out again.
void Tmainform::refresh_items() {
  for (const QString& n : order_) set_allowed(n, allowed(n));
}

// Runs an item on behalf of code other than a menu click, so it tests the rights itself. True
// means the action was started, not that it succeeded, because runAction deals with failures
// inside.
bool Tmainform::run_item(const QString& name) {
  QAction* a = items_.value(name);
  // Hidden items (the counter's, reached from the navigation page) are run
  // by their rights, not by the menu's look.
  if (!a || menus_.contains(name) || !may_run(name) || !has_action(name)) {
    show_info(kNoRight);
    return false;
  }
  runAction(name);
  return true;
}

// Tests the right of one item and runs another. With ownState the run item needs its own right
// too; without it just the menus above it count. For example, dxBarButton252 starts without its
// right: it passes without ownState if dxBarSubItemJhtj and dxBarSubItemYwbb are permitted, and is
// refused with it.
bool Tmainform::run_tested(const QString& tested, const QString& run, bool ownState) {
  const QString runMenu = parents_.value(run);
  // An item directly on the menu bar has no menu to test, and may_run would refuse the empty name.
  const bool mayRun = ownState ? may_run(run) : (runMenu.isEmpty() || may_run(runMenu));
  if (!may_run(tested) || !items_.contains(run) || menus_.contains(run) || !mayRun || !has_action(run)) {
    show_info(kNoRight);
    return false;
  }
  runAction(run);
  return true;
}

void Tmainform::runAction(const QString& name) {
  // A failure inside the action is shown and the program goes on.
  shell::run_guarded([&] {
    // A registered action first, then the item's row of the opening table,
    // then the main window's own.
    if (MenuAction act = menuActions().value(name)) {
      act();
      return;
    }
    const shell::OpenItem* row = shell::find_open_item(name);
    if (row && shell::open_item_ready(*row)) {
      shell::run_open_item(*row);
      return;
    }
    if (MenuAction act = builtin_.value(name)) act();
  });
}

// Saves the right rather than the enabled state, because the latter also depends on which handlers
// are registered at the moment.
Tmainform::MenuState Tmainform::menu_state() const {
  MenuState s;
  for (const QString& n : order_) {
    s.allowed.insert(n, allowed(n));
    s.visible.insert(n, items_.value(n)->isVisible());
  }
  return s;
}

// Names absent from the snapshot are left as they are, so an empty MenuState changes nothing.
// Rights go through set_allowed, which fits the enabled state to the handlers registered now, not
// to those at the time of saving.
void Tmainform::restore_menu_state(const MenuState& s) {
  for (const QString& n : order_) {
    if (s.visible.contains(n)) items_.value(n)->setVisible(s.visible.value(n));
    if (s.allowed.contains(n)) set_allowed(n, s.allowed.value(n));
  }
}

void Tmainform::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // A window can be shown more than once. Without the flag, a later showing would start the login
  // timer again and reset the values FormShow sets.
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

void Tmainform::closeEvent(QCloseEvent* e) {
  if (closeQuery()) closeQuery()();
  QMainWindow::closeEvent(e);
}

void Tmainform::FormShow() {
  cur_djlx = QStringLiteral("-100");
  from_draft = 0;
  // The navigation page fills the client area; no scroll bars of our own.
  daohang->show();
  // The timer fires only after control is back in the event loop, so the two items below are
  // already hidden when the login begins.
  Timer1->start();
  // Only the embedded navigation page is used: no floating navigation window.
  for (const QString& n : {QStringLiteral("dxBarButton236"), QStringLiteral("dxBarButton51")}) {
    // Hiding is not enough, because run_item ignores visibility; taking the right away makes
    // run_item and run_tested refuse these names as well.
    set_allowed(n, false);
    items_.value(n)->setVisible(false);
  }
}

// With no driver set, the timer does nothing.
void Tmainform::Timer1Timer() {
  if (loginDriver()) loginDriver()(this);
}

void Tmainform::dxBarButton49Click() { shell::change_operator(); }

void Tmainform::dxBarButton50Click() { shell::change_account_set(); }

void Tmainform::dxBarButton75Click() {
  const QString help = shell::program_folder() + QStringLiteral("/help.chm");
  if (!QFileInfo::exists(help)) {
    show_info(QStringLiteral("帮助文件没找到！"));
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(help));
}

namespace shell {

// The functions run at each showing, so window_parent() is asked then, not at registration. The
// first three dialogs are locals, which works because exec() returns only after they close.
void register_shell_windows() {
  // Made for each showing and freed when they close.
  register_window_show(QStringLiteral("Tczyxx"), [] {
    Tczyxx w(window_parent());
    w.exec();
  });
  register_window_show(QStringLiteral("Tmmxg"), [] {
    Tmmxg w(window_parent());
    w.exec();
  });
  register_window_show(QStringLiteral("TAbout"), [] {
    TAbout w(window_parent());
    w.exec();
  });
  // Unlike the three above, this dialog is not a local and is not freed here after exec().
  register_window_show(QStringLiteral("Txtpz"), [] { window<Txtpz>()->exec(); });
}

}  // namespace shell

// Copies the shared login values into the panels. Nothing updates them by itself, so it must be
// called after those values change. The result is true even when there is no main window to write
// to.
bool show_status_bar() {
  if (!mainform) return true;
  mainform->statusPanel(0)->setText(QStringLiteral("帐套：") + zt_name);
  QString date;
  if (login_date.isValid()) {
    // A time of exactly 00:00:00 counts as a date without a time and shows as yyyy-MM-dd; 08:30:00
    // is shown after the date. An invalid date leaves the text after the label empty.
    date = login_date.time() == QTime(0, 0)
               ? login_date.toString(QStringLiteral("yyyy-MM-dd"))
               : login_date.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  }
  mainform->statusPanel(1)->setText(QStringLiteral("上机日期：") + date);
  mainform->statusPanel(2)->setText(QStringLiteral("操作员：") + czy_name);
  mainform->statusPanel(3)->setText(sys_config.DWQC);
  return true;
}
