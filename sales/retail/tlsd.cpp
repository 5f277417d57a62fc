/*
 * Runs the retail counter on top of the shared till, filling its hooks with the retail price
 * lookup, the cost by warehouse, the serial number picker and the day's turnover. A bill leaves
 * the screen through hold() and returns through recall(), which gives the counter a new empty bill
 * before filling it from the stored header and lines. Other windows are reached by name, so
 * requests and answers travel in shared variables such as result_flag and para1, set just before
 * the window is shown and read just after.
 */
#include "sales/retail/tlsd.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/db/values.h"
#include "platform/report/designer.h"
#include "platform/text/numfmt.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/numberedit.h"
#include "sales/retail/receipt.h"
#include "sales/retail/retail_save.h"
#include "sales/retail/tlsdcgyy.h"
#include "shell/admin/tpzl.h"
#include "shell/boxes.h"
#include "shell/dialogs/tserialinputout.h"
#include "shell/dm1.h"
#include "shell/engine/doc_rows.h"
#include "shell/engine/lookups.h"
#include "shell/engine/posting.h"
#include "shell/frame/goods_doc_window.h"
#include "shell/mainform.h"
#include "shell/print/print.h"
#include "shell/registry.h"
#include "shell/shared_state.h"

namespace {

const sales::CounterSpec kRetail{.djlx = sales::kRetailKind,
                                 .caption = "零售单",
                                 .lines_table = "lsd",
                                 .serial_word = "lsd",
                                 .partner_label = "购货单位",
                                 .warehouse_label = "出货仓库",
                                 .account_label = "收款账户",
                                 .due_label = "应收金额",
                                 .tendered_label = "收款金额(F11)",
                                 .shares_partner = true};

const QString kTurnover = QStringLiteral("今日流水总额:  ");

}  // namespace

Tlsd::Tlsd(QWidget* parent) : sales::CounterWindow(kRetail, parent) {
  setObjectName(QStringLiteral("Tlsd"));
  // These buttons would otherwise keep the focus, so each handler hands it back to Edit1 when its
  // work is done; show_detail does so itself.
  auto back = [this] { Edit1->setFocus(); };
  connect(BitBtn3, &QPushButton::clicked, this, [this, back] {
    hold();
    back();
  });
  connect(BitBtn4, &QPushButton::clicked, this, [this, back] {
    recall();
    back();
  });
  connect(BitBtn8, &QPushButton::clicked, this, [this, back] {
    design_receipt();
    back();
  });
  connect(BitBtn9, &QPushButton::clicked, this, [this, back] {
    edit_columns();
    back();
  });
  connect(BitBtn11, &QPushButton::clicked, this, &Tlsd::show_detail);
}

shell::MathProfile Tlsd::profile() const { return shell::counter_profile(sys_config); }

// The shared sel_dwbm goes into the price lookup, so the partner must be set there before goods
// are looked up.
bool Tlsd::find_goods(const QString& code, const QString& how) { return lookup_goods_price(code, how, sel_dwbm); }

// KG[20] governs the turnover label and its detail button together, and show_turnover tests the
// same switch, so no sum is queried for a hidden label.
void Tlsd::member_show() {
  Label12->setVisible(sys_config.KG[20]);
  Label12->setEnabled(sys_config.KG[20]);
  BitBtn11->setVisible(sys_config.KG[20]);
  BitBtn11->setEnabled(sys_config.KG[20]);
  show_turnover();
}

// Sums je over today's bills of the configured warehouse, not the one on the current bill, once
// per kind, and subtracts: retail 500 and returns 80 give 420. Returns are stored with positive
// amounts for this to hold.
double Tlsd::turnover() const {
  const QString today = db::date_text(QDate::currentDate());
  auto sum = [&](int kind) {
    return db::to_double(account_db().scalar(
        QStringLiteral("select sum(je) from prindx where djlx=? and rq=? and draft=0 and hcbz=0 and ckbm=?"),
        {kind, today, settings().ckbm}));
  };
  return sum(sales::kRetailKind) - sum(sales::kRetailReturnKind);
}

void Tlsd::show_turnover() {
  if (sys_config.KG[20]) Label12->setText(kTurnover + text::plain_number(turnover()));
}

// 过帐 (and posting on leaving) prints and opens the drawer only by the settings.
bool Tlsd::print_on_posting() const { return sys_config.lsdposprint; }

// KG21: the price is the retail price (or the price reference's).
bool Tlsd::price_editable() const { return !sys_config.KG[21]; }

// Reads ckbm from the bill header, so the header must carry its warehouse before a line is costed.
void Tlsd::get_cbjj_info(int row) {
  shell::GoodsDocWindow::outgoing_cost(ADOQuery2, row, header(QStringLiteral("ckbm")).toString());
}

void Tlsd::serial_dialog() {
  // The bill issues from the till's warehouse: only its numbers are offered.
  serial_ckbm = header(QStringLiteral("ckbm")).toString();
  shell::window<Tserialinputout>()->set_djbh(dxDBEdit3->text());
  show_registered_window(QStringLiteral("Tserialinputout"));
}

// ---- held bills ------------------------------------------------------------

void Tlsd::hold() {
  // An empty grid ends the hold silently; the checks below look at the text the boxes show.
  if (ADOQuery2.rowCount() == 0) return;
  if (dxButtonEdit1->text().isEmpty()) {
    show_info(QStringLiteral("必须录入购货单位！   "));
    return;
  }
  if (dxButtonEdit2->text().isEmpty()) {
    show_info(QStringLiteral("必须录入收货仓库！   "));
    return;
  }
  if (dxButtonEdit3->text().isEmpty()) {
    show_info(QStringLiteral("必须录入收款账户！   "));
    return;
  }
  if (!ask_confirm(QStringLiteral("本单据挂起，是否继续？"))) return;
  QString refused;
  if (!sales::hold_bill(bill_on_screen(), &refused)) {  // the bill stays on the counter
    show_info(refused);
    return;
  }
  // Reached only once the bill is stored, since append_init replaces it on the screen.
  append_init();
}

void Tlsd::recall() {
  sales::HeldBill chosen;
  sales::Bill held;
  for (;;) {
    // Both answers are cleared before each showing, so one left from an earlier round cannot pass
    // for a new choice.
    result_flag = 0;
    Tlsdcgyy* list = shell::window<Tlsdcgyy>();
    list->chosen = {};
    show_registered_window(QStringLiteral("Tlsdcgyy"));
    chosen = list->chosen;
    // Leaving the list without a held bill returns before append_init, so the bill on the counter
    // stays as it was.
    if (result_flag != 1 || chosen.id == 0) return;
    append_init();
    held = sales::read_held(chosen);
    // Read first, because a successful drop removes what is read. The drop then decides who owns
    // the bill: of two tills recalling it, one gets true and loads it, the other goes round the
    // loop again.
    if (!held.header.isEmpty() && sales::drop_held(chosen)) break;
    // Another till recalled or deleted it first (whatever holds its id
    // now): the counter keeps the new empty bill, and the list is read again.
    show_info(shell::kDocumentGone);
  }
  // The header goes in before the lines because get_cbjj_info below takes the warehouse from it.
  for (auto it = held.header.constBegin(); it != held.header.constEnd(); ++it) set_header(it.key(), it.value());
  for (const QVariantMap& h : held.lines) {
    const int row = add_line();
    for (const char* f : {"spbm", "sl", "dj", "cbjj", "je", "zk", "zkdj", "zkje", "sll", "sj", "hsdj", "hsje", "bz"})
      ADOQuery2.setValue(row, QLatin1String(f), h.value(QLatin1String(f)));
    // The stored line holds only the columns listed above; the goods details are looked up again
    // by code, and the cost is asked for again only when the goods are found.
    if (get_sp_info(row, QStringLiteral("bm"))) get_cbjj_info(row);
  }
  // With jrbbj set, the cashier may edit in the grid and needs an empty line to type on.
  if (settings().jrbbj) add_line();
  // The date and memo editors are filled by hand; a null date leaves the editor as append_init set
  // it.
  const QVariant rq = header(QStringLiteral("rq"));
  if (!rq.isNull()) DBDateTimeEditEh1->setDate(db::to_date(rq));
  dxDBEdit2->setText(header(QStringLiteral("zy")).toString());
  re_calc_total();
  show_names();
  Edit1->setFocus();
}

// ---- settings ----------------------------------------------------------------

void Tlsd::design_receipt() {
  report::Template t;
  // Without a stored template the designer starts from three empty bands. The variables below come
  // from the bill on the screen, so the design is seen with real values.
  if (!sales::load_receipt(t)) {
    t.bands = {report::Band{report::BandKind::ColumnHeader}, report::Band{report::BandKind::Detail},
               report::Band{report::BandKind::Summary}};
  }
  sales::ReceiptVars v;
  v.rq = DBDateTimeEditEh1->text();
  v.djbh = dxDBEdit3->text();
  v.operator_name = czy_name;
  v.account = dxButtonEdit3->text();
  v.tendered = dxDBCurrencyEdit1->text();
  v.change = Label10->text();
  v.dz = settings().dz;
  v.dh = settings().dh;
  const shell::DatasetRows rows(&ADOQuery2);
  report::Designer d(t, rows, v.variables(), {}, this);
  d.setWindowState(Qt::WindowMaximized);
  d.exec();
  // Closing the designer unchanged leaves the receipt file untouched.
  if (!d.modified()) return;
  QFile f(sales::receipt_file());
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(report::serialize(d.result()));
}

void Tlsd::edit_columns() {
  shell::edit_layout(sales::kRetailKind);
  // Applies the edited layout to the open grid at once.
  shell::show_init(DBGridEh1, sales::kRetailKind);
}

void Tlsd::show_detail() {
  const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  // Both para1 and para2 are today, and para5 is the warehouse turnover() sums, so the list covers
  // the same day and warehouse as the label.
  para1 = today;
  para2 = today;
  para5 = settings().ckbm;
  // The day's list whole: no partner, goods, handler or department another
  // window left.
  for (QString* left : {&para3, &para4, &para6, &para7}) left->clear();
  open_mode = 2;
  show_registered_window(QStringLiteral("Tjhxsmx"));
  Edit1->setFocus();
}
