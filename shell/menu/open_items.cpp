/*
 * Opens the windows behind main-menu items from one constant table, whose rows tie an item name to
 * a window name and to the values that window is opened with. A row is found by item name, tested
 * for registered windows and then run; running goes through the row's condition picker, if it has
 * one, and ends in the window itself. The values travel in shared variables such as cur_djlx,
 * open_mode and para1, not as arguments, and what a row does not set keeps its earlier value.
 * Windows are known by name alone, so they must be registered before a row can run.
 */
#include "shell/menu/open_items.h"

#include <iterator>

#include "shell/engine/oplog.h"
#include "shell/mainform.h"
#include "shell/shared_state.h"

namespace shell {
namespace {

// Rows in menu order. A document row sets cur_djlx, open_mode 1, the sub-kind
// in para1 and its log title; a report row names its condition picker and how
// many of its results become para1 … ; a query row leaves the results to the
// query window.
const OpenItem kItems[] = {
    // 基本信息
    {.item = "dxBarButton8", .window = "Tflbm"},
    {.item = "dxBarButton234", .window = "Tckflbm"},
    {.item = "dxBarButton235", .window = "Twlflbm"},
    {.item = "dxBarButton10", .window = "Tspbm"},
    {.item = "dxBarButton11", .window = "Tckbm"},
    {.item = "dxBarButton7", .window = "Twldwbm"},
    {.item = "dxBarButton5", .window = "Tdqbm"},
    {.item = "dxBarButton121", .window = "Tjbdw"},
    {.item = "dxBarButton246", .window = "Tjbfzdw"},
    {.item = "dxBarButton247", .window = "Tjbkuwei"},
    {.item = "dxBarButton268", .window = "Tprojectbase"},
    {.item = "dxBarButton15", .window = "Tygbm"},
    {.item = "dxBarButton14", .window = "Tbmbm"},
    {.item = "dxBarButton120", .window = "Txjyh"},
    {.item = "dxBarButton18", .window = "Tfybm"},
    {.item = "dxBarButton110", .window = "Tsybm"},

    // 业务处理
    {.item = "dxBarButton2", .window = "Tjhdd", .djlx = "100", .mode = 1},
    {.item = "dxBarButton3", .window = "Tjhd", .djlx = "1", .mode = 1, .log = "进入进货单"},
    {.item = "dxBarButton20", .window = "Tjhthd", .djlx = "2", .mode = 1, .log = "进入进货退货单"},
    {.item = "dxBarButton4", .window = "Tfkd", .djlx = "3", .mode = 1, .log = "进入付款单"},
    // 查询采购订单 runs the order query of 进货统计.
    {.item = "dxBarButton289", .window = "Tddcx", .djlx = "100", .para1 = "1", .picker = "Tddcx1", .query = true},
    {.item = "dxBarButton23", .window = "Txsdd", .djlx = "200", .mode = 1},
    {.item = "dxBarButton24", .window = "Txsd", .djlx = "4", .mode = 1, .para1 = "4", .log = "进入销售单"},
    {.item = "dxBarButton28", .window = "Txsthd", .djlx = "5", .mode = 1, .para1 = "5", .log = "进入销售退货单"},
    {.item = "dxBarButton25", .window = "Tskd", .djlx = "6", .mode = 1, .log = "进入收款单"},
    {.item = "dxBarButton273", .window = "Tddcx", .djlx = "200", .para1 = "2", .picker = "Tddcx1", .query = true},
    {.item = "dxBarButton274", .window = "Tjjjc", .djlx = "17", .mode = 1, .para1 = "17", .log = "进入借进单"},
    {.item = "dxBarButton275", .window = "Tjjjc", .djlx = "18", .mode = 1, .para1 = "18", .log = "进入借进还出单"},
    {.item = "dxBarButton276", .window = "Tjjjc", .djlx = "19", .mode = 1, .para1 = "19", .log = "进入借出单"},
    {.item = "dxBarButton278", .window = "Tjjjc", .djlx = "20", .mode = 1, .para1 = "20", .log = "进入借出还入单"},
    {.item = "dxBarButton279", .window = "Twtfh", .djlx = "28", .mode = 1, .para1 = "28", .log = "进入委托发货单"},
    {.item = "dxBarButton280", .window = "Twtfh", .djlx = "29", .mode = 1, .para1 = "29", .log = "进入委托结算单"},
    {.item = "dxBarButton282", .window = "Twtfh", .djlx = "30", .mode = 1, .para1 = "30", .log = "进入委托退货单"},
    {.item = "dxBarButton281", .window = "Twtfh", .djlx = "31", .mode = 1, .para1 = "31", .log = "进入委托调价单"},
    {.item = "dxBarButton27", .window = "Tlsd", .djlx = "7", .mode = 1, .log = "进入POS销售单"},
    {.item = "dxBarButton124", .window = "Tlsthd", .djlx = "8", .mode = 1, .log = "进入POS退货单"},
    {.item = "dxBarButton290", .window = "TFclient_track"},
    {.item = "dxBarButton291", .window = "TFnewcontact"},

    // 仓库管理
    {.item = "dxBarButton31", .window = "Tlld", .djlx = "9", .mode = 1, .para1 = "9", .log = "进入领料单"},
    {.item = "dxBarButton32", .window = "Tlld", .djlx = "10", .mode = 1, .para1 = "10", .log = "进入退料单"},
    {.item = "dxBarButton33", .window = "Tlld", .djlx = "11", .mode = 1, .para1 = "11", .log = "进入产品入库单"},
    {.item = "dxBarButton239", .window = "Tlld", .djlx = "40", .mode = 1, .para1 = "40", .log = "进入产品出库单"},
    {.item = "dxBarButton35", .window = "Tchyk", .djlx = "15", .mode = 1, .para1 = "15", .log = "进入调价单"},
    {.item = "dxBarButton34", .window = "Tchyk", .djlx = "14", .mode = 1, .para1 = "14", .log = "进入移库单"},
    {.item = "dxBarButton36", .window = "Tlld", .djlx = "12", .mode = 1, .para1 = "12", .log = "进入报损单"},
    {.item = "dxBarButton125", .window = "Tlld", .djlx = "13", .mode = 1, .para1 = "13", .log = "进入报溢单"},
    {.item = "dxBarButton38", .window = "Tzzcx", .djlx = "16", .mode = 1, .log = "进入装卸单"},
    // The review of pending product receipts and issues: one list for all
    // three, whose kind selector and conditions tell them apart.
    {.item = "dxBarButtonShcprc", .window = "Tywdjcprkckcx", .picker = "Tywdjcprkckcx1", .query = true},
    {.item = "dxBarButtonShcpcc", .window = "Tywdjcprkckcx", .picker = "Tywdjcprkckcx1", .query = true},
    {.item = "dxBarButtonRcccsh", .window = "Tywdjcprkckcx", .picker = "Tywdjcprkckcx1", .query = true},

    // 帐务管理
    {.item = "dxBarButton40", .window = "Tfyzc", .djlx = "21", .mode = 1, .para1 = "21", .log = "进入其它付款业务"},
    {.item = "dxBarButton41", .window = "Tfyzc", .djlx = "22", .mode = 1, .para1 = "22", .log = "进入其它收款业务"},
    {.item = "dxBarButton139", .window = "Tyhcq", .djlx = "23", .mode = 1, .log = "进入现金银行单"},
    {.item = "dxBarButton262", .window = "Tcheckbilladd", .mode = 1},
    {.item = "dxBarButton263", .window = "Tcheckbillcx", .picker = "Tcheckbillcx1", .query = true},
    {.item = "dxBarButton137", .window = "Tyfys", .djlx = "26", .mode = 1, .para1 = "26", .log = "进入应收增加单"},
    {.item = "dxBarButton138", .window = "Tyfys", .djlx = "27", .mode = 1, .para1 = "27", .log = "进入应收减少单"},
    {.item = "dxBarButton135", .window = "Tyfys", .djlx = "24", .mode = 1, .para1 = "24", .log = "进入应付增加单"},
    {.item = "dxBarButton136", .window = "Tyfys", .djlx = "25", .mode = 1, .para1 = "25", .log = "进入应付减少单"},

    // 业务报表
    {.item = "dxBarButton52", .window = "Tywdjcx", .picker = "Tywdjcx1", .query = true},
    {.item = "dxBarButton238", .window = "Tywdraftcx", .picker = "Tywdraftcx1", .query = true},
    // 进货统计
    {.item = "dxBarButton69", .window = "Tdwjhtj", .mode = 1, .submode = 1, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton66", .window = "Tdwjhtj", .mode = 2, .submode = 1, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton211", .window = "Tdwjhtj", .mode = 3, .submode = 1, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton160", .window = "Tdwjhtj", .mode = 4, .submode = 1, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton252", .window = "Tprojectjhtj", .submode = 1, .picker = "Txzrqproject", .copy = 3},
    {.item = "dxBarButton283", .window = "Tddcx", .djlx = "100", .para1 = "1", .picker = "Tddcx1", .query = true},
    {.item = "dxBarButton158", .window = "Tdwjhddtj", .mode = 1, .submode = 1, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton159", .window = "Tdwjhddtj", .mode = 2, .submode = 1, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton161", .window = "Tdwjhddtj", .mode = 4, .submode = 1, .picker = "Txzrq3", .copy = 7},
    // 销售统计
    {.item = "dxBarButton54", .window = "Tdwjhtj", .mode = 1, .submode = 2, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton53", .window = "Tdwjhtj", .mode = 2, .submode = 2, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton210", .window = "Tdwjhtj", .mode = 3, .submode = 2, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton162", .window = "Tdwjhtj", .mode = 4, .submode = 2, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton251", .window = "Tprojectjhtj", .submode = 2, .picker = "Txzrqproject", .copy = 3},
    {.item = "dxBarButton164", .window = "Txszktj", .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton168", .window = "Tlyxstj", .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton174", .window = "Txsphtj", .mode = 1, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton175", .window = "Txsphtj", .mode = 2, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton176", .window = "Txsphtj", .mode = 3, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton177", .window = "Txsphtj", .mode = 4, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton217", .window = "Tfldqtj", .mode = 3, .picker = "Txzrq3", .copy = 7},
    // By region the partner condition does not apply, by category the goods one.
    {.item = "dxBarButton165", .window = "Tfldqtj", .mode = 2, .para3 = "", .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton166", .window = "Tfldqtj", .mode = 1, .para4 = "", .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton170", .window = "Txscbfx", .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton228", .window = "Tspxsckfb", .picker = "Txzrq", .copy = 2},
    {.item = "dxBarButton169", .window = "Tcxzxsp", .mode = 1, .picker = "Txzrq4", .copy = 3},
    {.item = "dxBarButton172", .window = "Tcxzxsp", .mode = 2, .picker = "Txzrq4", .copy = 3},
    {.item = "dxBarButton202", .window = "Tdwhktj", .mode = 1, .picker = "Txzrq", .copy = 2},
    {.item = "dxBarButton203", .window = "Tdwhktj", .mode = 2, .picker = "Txzrq", .copy = 2},
    {.item = "dxBarButton173", .window = "Tkpcx", .picker = "Txzrq", .copy = 2},
    {.item = "dxBarButton237", .window = "Tbilltracespbm"},
    {.item = "dxBarButton284", .window = "Tddcx", .djlx = "200", .para1 = "2", .picker = "Tddcx1", .query = true},
    {.item = "dxBarButton163", .window = "Tdwjhddtj", .mode = 1, .submode = 2, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton62", .window = "Tdwjhddtj", .mode = 2, .submode = 2, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton63", .window = "Tdwjhddtj", .mode = 4, .submode = 2, .picker = "Txzrq3", .copy = 7},
    // 库存查询
    {.item = "dxBarButton83", .window = "Tqcsp", .para1 = "qm"},
    {.item = "dxBarButton212", .window = "Tspckfb"},
    {.item = "dxBarButton215", .window = "Tqnjxctj", .picker = "Txzrq4", .copy = 3},
    {.item = "dxBarButton264", .window = "Tspggxpxhtj", .log = "按规格型号查询"},
    {.item = "dxBarButton140", .window = "Tkcbj", .para1 = "sxbj"},
    {.item = "dxBarButton141", .window = "Tkcbj", .para1 = "xxbj"},
    {.item = "dxBarButton142", .window = "Tbqzcx"},
    // 借进借出查询
    {.item = "dxBarButton146", .window = "Tjjjccx", .para1 = "jj"},
    {.item = "dxBarButton147", .window = "Tjjjccx", .para1 = "jc"},
    // 单据统计
    {.item = "dxBarButton181", .window = "Tjhxsdjtj", .mode = 1, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton180", .window = "Tjhxsdjtj", .mode = 2, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton178", .window = "Tjhxsdjtj", .mode = 3, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton179", .window = "Tjhxsdjtj", .mode = 4, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton208", .window = "Tjhxsdjtj", .mode = 5, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton209", .window = "Tjhxsdjtj", .mode = 6, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton185", .window = "Tlldjtj", .mode = 1, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton186", .window = "Tlldjtj", .mode = 2, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton193", .window = "Tlldjtj", .mode = 3, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton187", .window = "Tlldjtj", .mode = 4, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton182", .window = "Tlldjtj", .mode = 5, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton183", .window = "Ttjdjtj", .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton184", .window = "Tykdjtj", .mode = 1, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton194", .window = "Tykdjtj", .mode = 2, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton197", .window = "Tjjjcdjtj", .mode = 1, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton198", .window = "Tjjjcdjtj", .mode = 2, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton195", .window = "Tjjjcdjtj", .mode = 3, .picker = "Txzrq3", .copy = 7},
    {.item = "dxBarButton196", .window = "Tjjjcdjtj", .mode = 4, .picker = "Txzrq3", .copy = 7},
    // 委托代销查询
    {.item = "dxBarButton155", .window = "Twtkh"},
    {.item = "dxBarButton156", .window = "Twtfx", .picker = "Txzrq2", .copy = 3},
    {.item = "dxBarButton157", .window = "Twtsp", .para1 = "qm"},
    // 进销存统计
    {.item = "dxBarButton213", .window = "Tjxctj", .mode = 1, .picker = "Txzrq4", .copy = 3},
    {.item = "dxBarButton214", .window = "Tjxctj", .mode = 2, .picker = "Txzrq4", .copy = 3},
    // 业务员考核
    {.item = "dxBarButton88", .window = "Tjsrhktj", .mode = 1, .picker = "Txzrq", .copy = 2},
    {.item = "dxBarButton90", .window = "Tjsrysk", .picker = "Txzrq", .copy = 2},
    {.item = "dxBarButton91", .window = "Tjsrhktj", .mode = 2, .picker = "Txzrq", .copy = 2},
    // 应收应付
    {.item = "dxBarButton74", .window = "Tysyf"},
    {.item = "dxBarButton78", .window = "Tcqys"},
    {.item = "dxBarButton76", .window = "Twlfx", .picker = "Txzrq", .copy = 2},
    {.item = "dxBarButton144", .window = "Tyszlfx"},
    {.item = "dxBarButton145", .window = "Tdjjscx", .picker = "Txzrq", .copy = 2},
    {.item = "dxBarButton216", .window = "Tjyqktj", .picker = "Txzrq", .copy = 2},
    {.item = "dxBarButton99", .window = "Tyh"},
    {.item = "dxBarButton92", .window = "Tsfkrb", .picker = "Txzrq5", .copy = 3},
    // 其它付款/收款
    {.item = "dxBarButton98", .window = "Tsrfytj", .mode = 1, .picker = "Txzrq", .copy = 2},
    {.item = "dxBarButton204", .window = "Tlysrfytj", .mode = 1, .picker = "Txzrq6", .copy = 4},
    {.item = "dxBarButton206", .window = "Tjsrbmsrfytj", .para3 = "sr", .para4 = "jsr", .picker = "Txzrq", .copy = 2},
    {.item = "dxBarButton205", .window = "Tbmsrfytj", .para3 = "sr", .para4 = "bm", .picker = "Txzrq", .copy = 2},
    {.item = "dxBarButton254", .window = "Tbmsrfytj", .para3 = "sr", .para4 = "dw", .picker = "Txzrq", .copy = 2},
    {.item = "dxBarButton188", .window = "Tsrfytj", .mode = 2, .picker = "Txzrq", .copy = 2},
    {.item = "dxBarButton207", .window = "Tlysrfytj", .mode = 2, .picker = "Txzrq6", .copy = 4},
    {.item = "dxBarButton189", .window = "Tjsrbmsrfytj", .para3 = "fy", .para4 = "jsr", .picker = "Txzrq", .copy = 2},
    {.item = "dxBarButton190", .window = "Tbmsrfytj", .para3 = "fy", .para4 = "bm", .picker = "Txzrq", .copy = 2},
    {.item = "dxBarButton250", .window = "Tprojectsrfytj", .para3 = "fy", .para4 = "bm", .picker = "Txzrq", .copy = 2},
    {.item = "dxBarButton253", .window = "Tbmsrfytj", .para3 = "fy", .para4 = "dw", .picker = "Txzrq", .copy = 2},

    // 辅助功能
    {.item = "dxBarButton286", .window = "Twjgl", .log = "进入物价管理"},
    {.item = "dxBarButton287", .window = "Tzkgz", .log = "进入价格折扣跟踪"},
    {.item = "dxBarButton288", .window = "Ttuihuozkgz", .log = "进入进货销售退货价格跟踪"},

    // 系统维护
    {.item = "dxBarButton111", .window = "Tqcsp", .para1 = "qc"},
    {.item = "dxBarButton112", .window = "Tqcysyf"},
    {.item = "dxBarButton122", .window = "Tqcxjyh"},
    {.item = "dxBarButton113", .window = "Twtsp", .para1 = "qc"},
    {.item = "dxBarButton116", .window = "Tjcsp"},
    {.item = "dxBarButton117", .window = "Tjrsp"},
    {.item = "dxBarButton109", .window = "Thyk", .log = "进入会员卡管理"},
    {.item = "dxBarButton104", .window = "Txtpz", .log = "进入系统配置"},
    {.item = "dxBarButton106", .window = "Txtcj", .log = "进入系统重建"},
    {.item = "dxBarButton248", .window = "Texcel"},
    {.item = "dxBarButton46", .window = "Tczyxx"},
    {.item = "dxBarButton47", .window = "Tmmxg"},
    {.item = "dxBarButton48", .window = "Tsjlog"},

    // 帮助
    {.item = "dxBarButton77", .window = "TAbout"},
};

// Copies the row's own values into the shared variables and skips those the row does not name. It
// depends on nothing but the row, so run_open_item can call it twice and get the same values each
// time. For dxBarButton69 it sets open_mode to 1 and open_submode to 1 and leaves cur_djlx, para1,
// para3 and para4 untouched.
void setFixed(const OpenItem& row) {
  // The test is for a null pointer, which stands for "not named in the row". The kind is kept as
  // text, so dxBarButton239 puts the string "40" here and not a number.
  if (row.djlx) cur_djlx = QString::fromUtf8(row.djlx);
  // Zero means that the row has no mode. open_mode then keeps its present value, so a row cannot
  // ask for mode 0 explicitly.
  if (row.mode) open_mode = row.mode;
  // Works like the mode, with zero for "not named". The pair tells apart items that share a
  // window: Tdwjhtj is opened with submode 1 by the purchase statistics and with submode 2 by the
  // sales statistics, each with modes 1 to 4.
  if (row.submode) open_submode = row.submode;
  // Many document rows repeat their kind here, such as "9" in both cur_djlx and para1 for
  // dxBarButton31. Other rows use it as a switch between two uses of one window: Tqcsp gets "qm"
  // from dxBarButton83 and "qc" from dxBarButton111.
  if (row.para1) para1 = QString::fromUtf8(row.para1);
  // An empty literal is still a non-null pointer, so a row that names para3 replaces its content
  // whatever the literal holds. Leaving the member out is the way to keep what is there. There is
  // no fixed para2: that one changes through the copied results alone.
  if (row.para3) para3 = QString::fromUtf8(row.para3);
  // Follows the same rule as para3. The two are often set together, as in dxBarButton205 with "sr"
  // and "bm", whose picker fills para1 and para2 and so leaves both free for the row.
  if (row.para4) para4 = QString::fromUtf8(row.para4);
}

}  // namespace

// The table is private to this source, so code that needs to walk every row uses this pointer with
// open_items_end. The rows are constant and live as long as the program; the caller neither
// changes nor frees them.
const OpenItem* open_items_begin() { return std::begin(kItems); }
// Points one past the last row and must not be dereferenced. It follows the table's length by
// itself, so adding a row needs no count to be changed.
const OpenItem* open_items_end() { return std::end(kItems); }

// Finds a row by its menu item and not by its window, because several items may open the same
// window: Tlld serves dxBarButton31, dxBarButton32, dxBarButton33 and others, which differ in the
// kind they set. The comparison is exact, including upper and lower case. The result points into
// the table and is not owned by the caller.
const OpenItem* find_open_item(const QString& item) {
  // The row is bound by reference because its address leaves the function; with a copy the
  // returned pointer would dangle. The scan stops at the first match, so a second row for the same
  // item would never be reached.
  for (const OpenItem& row : kItems)
    if (item == QLatin1String(row.item)) return &row;
  // An item outside the table is an ordinary outcome, for instance one that runs a registered
  // action instead of a window. Callers have to test for null before they use the row.
  return nullptr;
}

// Tells whether every window the row needs is registered at this moment. The answer can change as
// subsystems register their windows, so it should be asked again after that. The operator's rights
// play no part here.
bool open_item_ready(const OpenItem& row) {
  // A row without a picker needs its window alone: dxBarButton3 is ready once Tjhd is registered.
  // A row with one needs both: dxBarButton283 waits for Tddcx and Tddcx1, since a missing picker
  // would end the run before the window is shown.
  return window_show_registered(QString::fromLatin1(row.window)) &&
         (!row.picker || window_show_registered(QString::fromLatin1(row.picker)));
}

// Runs a row from start to end and returns after its window has closed, because registered windows
// are shown modally. For dxBarButton69 it sets mode 1 and submode 1, shows Txzrq3, copies seven
// results into para1 to para7, sets the modes again and shows Tdwjhtj. For dxBarButton3 there is
// no picker, so it sets kind "1" and mode 1, writes the log line and shows Tjhd.
bool run_open_item(const OpenItem& row) {
  // The fixed values are set before the picker, which may read them (the
  // order query tells purchase from sales orders by them), and again after
  // it, over the copied results and whatever the picker's own pickers used.
  setFixed(row);
  // The entry is written before anything is shown, so it records the attempt to enter and comes
  // ahead of whatever the window itself may log. Log titles are Chinese text and are read as
  // UTF-8, while the window names are plain ASCII and pass as Latin-1.
  if (row.log) write_log(QString::fromUtf8(row.log));
  if (row.picker) {
    // The picker reports its outcome through this shared variable. Without the reset, a positive
    // value left by an earlier window would pass for a confirmation when the operator merely
    // closes the picker.
    result_flag = 0;
    // The picker has to be shown first, and the flag read after it has closed; the order of the
    // two operands ensures that. An unregistered picker and an unconfirmed one end the same way,
    // with false and no window. The fixed values set above stay in the shared variables, as
    // nothing is rolled back.
    if (!show_registered_window(QString::fromLatin1(row.picker)) || result_flag <= 0) return false;
    // For a query row the picker's choices stay in the result variables, where the query window
    // expects them, and para1 to para7 are not filled from there.
    if (!row.query) {
      // The two arrays pair up by position, para1 with result1 and so on to the seventh. They hold
      // pointers, so the loop writes to the shared variables themselves; an entry added to one
      // array needs its partner in the other.
      QString* const paras[] = {&para1, &para2, &para3, &para4, &para5, &para6, &para7};
      const QString* const results[] = {&result1, &result2, &result3, &result4, &result5, &result6, &result7};
      // A picker with fewer conditions copies fewer values: with copy 3, as for Txzrq4, para1 to
      // para3 are replaced and para4 to para7 keep what they held. The second bound is the length
      // of both arrays and stops a larger count in a row from reading past them.
      for (int i = 0; i < row.copy && i < 7; ++i) *paras[i] = *results[i];
    }
    // The order matters where a row fixes a parameter that the copy has also filled. For
    // dxBarButton166 the loop puts result4 into para4, and this call then replaces it with the
    // row's own value; placed before the loop, the row's value would be lost. It also runs for
    // query rows, whose cur_djlx and para1 the picker may have changed.
    setFixed(row);
  }
  // Reached directly when the row has no picker, otherwise only after a confirmed one. The result
  // says that the window was registered and shown, not what the operator did in it.
  return show_registered_window(QString::fromLatin1(row.window));
}

}  // namespace shell
