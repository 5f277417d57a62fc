#include "shell/frame/order_window.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/commit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "shell/admin/tpzl.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/engine/documents.h"
#include "shell/engine/lookups.h"
#include "shell/frame/order_save.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/shared_state.h"

namespace shell {

namespace {

const QVector<LineColumn> kColumns{
    {"spbm", "商品编码", true, nullptr, nullptr},
    {"spmc", "商品名称", false, nullptr, nullptr},
    {"spgg", "规格", false, nullptr, nullptr},
    {"spxh", "型号", false, nullptr, nullptr},
    {"spcd", "产地", false, nullptr, nullptr},
    {"jbdw", "单位", false, nullptr, nullptr},
    {"fzdw", "辅助单位", false, nullptr, nullptr},
    {"ph", "批号", true, nullptr, nullptr},
    {"scrq", "生产日期", true, nullptr, nullptr},
    {"sl", "数量", true, "#.######", "0.######"},
    {"fzsl", "辅助数量", false, "#.######", nullptr},
    {"dj", "单价", true, "#.######", nullptr},
    {"je", "金额", false, "#.######", "0.##"},
    {"zk", "折扣", true, "#.######", nullptr},
    {"zkdj", "折扣单价", false, "#.######", nullptr},
    {"zkje", "折扣金额", false, "#.######", "0.##"},
    {"sll", "税率", true, "#.######", nullptr},
    {"sj", "税金", false, "#.######", "0.##"},
    {"hsdj", "含税单价", false, "#.######", nullptr},
    {"hsje", "含税金额", false, "#.######", "0.##"},
    {"bz", "备注", true, nullptr, nullptr},
    {"jhsl", "交货数量", false, "#.######", "0.######"}};

const QString kStopQuestion = QStringLiteral("中止后订单不再执行。   ");


}  // namespace

QVector<DocButtonSpec> order_buttons(const char* save_caption) {
  return {{DocButton::Print, "BitBtn1", "打印(&P)"},
          {DocButton::Save, "BitBtn2", save_caption},
          {DocButton::Stop, "BitBtn7", "执行中止"},
          {DocButton::Prev, "BitBtn11", "前一张"},
          {DocButton::Next, "BitBtn12", "后一张"},
          {DocButton::Layout, "BitBtn6", "单据配置"},
          {DocButton::Exit, "BitBtn3", "退出(&Q)"}};
}

OrderWindow::OrderWindow(const DocSpec& spec, const OrderTexts& texts, QWidget* parent)
    : GoodsDocWindow({&spec}, find_order_kind(spec.djlx)->line_table, kColumns, parent),
      kind_(find_order_kind(spec.djlx)),
      texts_(texts) {
  resize(1100, 640);
  BitBtn1 = button(DocButton::Print);
  BitBtn2 = button(DocButton::Save);
  BitBtn3 = button(DocButton::Exit);
  BitBtn6 = button(DocButton::Layout);
  BitBtn7 = button(DocButton::Stop);
  BitBtn11 = button(DocButton::Prev);
  BitBtn12 = button(DocButton::Next);

  dxButtonEdit1 = picker(QStringLiteral("dwbm"))->edit();
  dxButtonEdit4 = picker(QStringLiteral("jsr"))->edit();
  if (PickerField* warehouse = picker(QStringLiteral("ckbm"))) {
    dxButtonEdit2 = warehouse->edit();
    // The warehouse is chosen when the order is entered, never afterwards.
    warehouse->may_edit = [this] { return mode() == 1; };
  }
  DBDateTimeEditEh2 = header_box<ui::DateEdit>("DBDateTimeEditEh2");
  add_info_buttons(QStringLiteral("商品详情"), QStringLiteral("往来单位详情"));
  // The stamp of an executed or completed order takes the frame's marker.
  Label13->setText(QString());


  connect(DBDateTimeEditEh1, &QLineEdit::editingFinished, this, &OrderWindow::delivery_date_left);
  connect(DBDateTimeEditEh2, &QLineEdit::editingFinished, this, &OrderWindow::delivery_date_left);


  connect(BitBtn2, &QPushButton::clicked, this, &OrderWindow::BitBtn2Click);
  // Saved by F11 as the documents are, and by Alt+A whatever the caption.
  auto* save_key = new QAction(this);
  save_key->setObjectName(QStringLiteral("Action1"));
  QList<QKeySequence> keys{QKeySequence(Qt::Key_F11)};
  if (!BitBtn2->text().contains(QLatin1Char('&'))) keys << QKeySequence(Qt::ALT | Qt::Key_A);
  save_key->setShortcuts(keys);
  addAction(save_key);
  connect(save_key, &QAction::triggered, this, [this] {
    if (BitBtn2->isEnabled()) BitBtn2->click();
  });
  connect(BitBtn6, &QPushButton::clicked, this, &OrderWindow::BitBtn6Click);
  connect(BitBtn7, &QPushButton::clicked, this, &OrderWindow::BitBtn7Click);
}

// Orders round amounts to cents and leave the amount with tax unrounded; a
// discount typed as 0 or less means none.
MathProfile OrderWindow::profile() const { return return_order_profile(sys_config); }


bool OrderWindow::editable() const {
  if (mode() == 1) return true;
  return !locked_ && kind_right();
}

bool OrderWindow::changed() const {
  if (mode() != 2 || !editable() || ADOQuery1.rowCount() == 0) return false;
  return lines_changed || ADOQuery1.state(0) != db::RowState::Unchanged;
}

// ---- showing -------------------------------------------------------------

void OrderWindow::on_show() {
  lines_changed = false;
  locked_ = false;
}

void OrderWindow::apply_layout() { show_init(DBGridEh1, spec().layout_kind); }

void OrderWindow::header_defaults() {
  set_header(QStringLiteral("jhrq"), db::date_text(login_date.date()));
  set_header(QStringLiteral("wcbz"), 0);
  set_header(QStringLiteral("yzxbz"), 0);
  set_header(QStringLiteral("dwbm"), QString());
  set_header(QStringLiteral("jsr"), QString());
}

void OrderWindow::after_new() {
  locked_ = false;
  lines->forget_goods();
  lines_changed = false;
  DBDateTimeEditEh2->setDate(login_date.date());
  show_stamp();
  set_editable(true);
}

void OrderWindow::after_load() {
  const QVariant jhrq = header(QStringLiteral("jhrq"));
  DBDateTimeEditEh2->setDate(jhrq.isNull() ? QDate() : db::to_date(jhrq));
  // A saved order without a handler is put into editing here, so leaving it
  // offers to save it even when nothing else changed.
  if (header(QStringLiteral("jsr")).isNull()) set_header(QStringLiteral("jsr"), QString());
  locked_ = db::to_flag(header(QStringLiteral("wcbz"))) || db::to_flag(header(QStringLiteral("yzxbz")));
  show_stamp();
  lines->forget_goods();
  for (int row = 0; row < ADOQuery2.rowCount(); ++row)
    if (lines->is_goods(row)) get_sp_info(row, QStringLiteral("bm"));
  lines->set_current(0, QStringLiteral("spbm"));
  set_editable(editable());
  lines->show_saved_columns();
  lines_changed = false;
}

void OrderWindow::show_stamp() {
  const bool complete = db::to_flag(header(QStringLiteral("wcbz")));
  const bool executed = db::to_flag(header(QStringLiteral("yzxbz")));
  Label13->setText(complete ? QStringLiteral("已完成") : executed ? QStringLiteral("已执行") : QString());
  Label13->setVisible(mode() == 2 && (complete || executed));
}

void OrderWindow::member_state() {
  const bool saved = mode() == 2;
  BitBtn6->setEnabled(true);
  BitBtn7->setEnabled(saved && !db::to_flag(header(QStringLiteral("wcbz"))) && kind_right());
  DBDateTimeEditEh2->setReadOnly(!editable());
  DBDateTimeEditEh1->setEnabled(editable());
  DBDateTimeEditEh2->setEnabled(editable());
  if (dxButtonEdit2) {
    dxButtonEdit2->setReadOnly(saved);
    dxButtonEdit2->setButtonEnabled(!saved);
  }
}

bool OrderWindow::has_content() const { return !dxButtonEdit1->text().isEmpty(); }

void OrderWindow::on_close() {
  lines_changed = false;
  locked_ = false;
  GoodsDocWindow::on_close();
}

// The partner's and the warehouse's picker answers are used once.
void OrderWindow::header_chosen(const QString& column) {
  if (column == QLatin1String("dwbm")) {
    sel_dwbm.clear();
    sel_dwmc.clear();
  } else if (column == QLatin1String("ckbm")) {
    sel_ckbm.clear();
    sel_ckmc.clear();
  }
}

// Leaving either date puts the business date into an empty delivery date.
void OrderWindow::delivery_date_left() {
  if (!editable()) return;
  DBDateTimeEditEh2->setDateIfNone(login_date.date());
  const QVariant jhrq = header(QStringLiteral("jhrq"));
  if (jhrq.isNull() || db::to_date(jhrq) != DBDateTimeEditEh2->date())
    set_header(QStringLiteral("jhrq"), db::date_text(DBDateTimeEditEh2->date()));
}

// ---- lines ---------------------------------------------------------------

void OrderWindow::init_line(int row) {
  for (const char* f : {"spbm", "ph", "bz"}) ADOQuery2.setValue(row, QLatin1String(f), QString());
  for (const char* f : {"sl", "dj", "je", "zk", "zkdj", "zkje", "sll", "sj", "hsdj", "hsje", "jhsl", "fzsl"})
    ADOQuery2.setValue(row, QLatin1String(f), 0.0);
}

// A resolved line takes the kind's preset price of the goods while its switch
// is on (purchase: the last purchase price, KG1; sales: sale price 1, KG2)
// and no discount.
void OrderWindow::goods_found(int row) {
  if (ADOQuery2.number(row, QStringLiteral("dj")) == 0 && sys_config.KG[texts_.price_switch]) {
    ADOQuery2.setValue(row, QStringLiteral("dj"), sp_info.*texts_.price);
    re_calc(row);
  }
  if (ADOQuery2.number(row, QStringLiteral("zk")) == 0) {
    ADOQuery2.setValue(row, QStringLiteral("zk"), 1.0);
    if (ADOQuery2.number(row, QStringLiteral("sll")) == 0 && DBGridEh1->isFieldVisible(QStringLiteral("sll")))
      ADOQuery2.setValue(row, QStringLiteral("sll"), sys_config.SLL);
    re_calc(row);
  }
}

// A confirmed cell, as the column rules say.
void OrderWindow::cell_typed(int row, const QString& field, const QString& text) {
  if (!editable()) return;
  const bool blank = !lines->is_goods(row);
  const QByteArray f = field.toLower().toLatin1();
  if (text_cell(row, field, text)) return;
  if (f != "sl" && f != "dj" && f != "zk" && f != "sll") return;
  lines_changed = true;
  if (blank) {
    ADOQuery2.setValue(row, field, 0.0);
    return;
  }
  const MathProfile p = profile();
  if (f == "zk") ADOQuery2.setValue(row, QStringLiteral("zk"), typed_discount(text, p));
  else if (f == "sll") ADOQuery2.setValue(row, QStringLiteral("sll"), typed_tax_rate(text, p));
  else ADOQuery2.setValue(row, field, typed_number(text));
  re_calc(row);
}

// ---- saving --------------------------------------------------------------

Order OrderWindow::order_on_screen() const {
  Order o;
  for (const QString& col : ADOQuery1.columns()) o.header[col.toLower()] = header(col);
  for (int row = 0; row < ADOQuery2.rowCount(); ++row) {
    QVariantMap line;
    for (const QString& col : ADOQuery2.columns()) line[col.toLower()] = ADOQuery2.value(row, col);
    o.lines << line;
  }
  return o;
}

bool OrderWindow::save_check() {
  Order o = order_on_screen();
  if (const auto failure = check_order(o, QString::fromUtf8(texts_.no_partner))) {
    show_refusal(*failure);
    return false;
  }
  for (int row = 0; row < o.lines.size() && row < ADOQuery2.rowCount(); ++row)
    if (o.lines[row].contains("hh")) ADOQuery2.setValue(row, QStringLiteral("hh"), o.lines[row].value("hh"));
  set_header(QStringLiteral("je"), o.header.value("je"));
  return true;
}

bool OrderWindow::save_data() { return save(false); }

// The save of the order on screen (or its stop). An order a bill took lines
// from meanwhile, or that was completed, is not written: it is shown again as
// it now stands, its stamp saying why.
bool OrderWindow::save(bool stop) {
  Order o = order_on_screen();
  // The stop of a locked order writes nothing of the window's copy.
  if (!(stop && locked_) && check_order(o, QString::fromUtf8(texts_.no_partner))) return false;
  const OrderSave how = mode() == 1 ? OrderSave::New : stop ? OrderSave::Stop : OrderSave::Rewrite;
  const OrderSaveResult saved = save_order(*kind_, o, how);
  if (!saved.ok) {
    if (saved.stale) {
      select_init();
      apply_state();
    }
    if (!saved.message.isEmpty()) show_info(saved.message);
    return false;
  }
  return_value = QStringLiteral("hc");
  return true;
}

// 保存单据: a new order is saved and a blank one follows.
void OrderWindow::BitBtn2Click() {
  if (mode() != 1) return;
  if (!save_check() || !save_data()) return;
  append_init();
  if (dxButtonEdit1->isEnabled()) dxButtonEdit1->setFocus();
}

// 执行中止: the order is completed as it stands. An order a bill has taken
// lines from is locked, so nothing of it is checked or written but the stamp.
void OrderWindow::BitBtn7Click() {
  if (mode() != 2 || !BitBtn7->isEnabled()) return;
  if (!ask_confirm(kStopQuestion)) return;
  if (!locked_ && !save_check()) return;
  if (!save(true)) return;
  select_init();
  apply_state();
}

// Closing the question without a choice keeps the order on screen.
bool OrderWindow::exit_window() {
  // What is asked about, and saved, is what the boxes show.
  if (editable() && !ui::commit_screen(this)) return false;
  if ((mode() == 1 && has_content() && !untouched()) || changed()) {
    const std::optional<bool> save = ask_confirm_or_stay(shell::kSaveQuestion);
    if (!save) return false;
    if (!*save) return true;
    return save_check() && save_data();
  }
  return true;
}

bool OrderWindow::browse(bool forward) {
  if (changed()) {
    const std::optional<bool> save = ask_confirm_or_stay(shell::kSaveQuestion);
    if (!save || (*save && !(save_check() && save_data()))) return false;
  }
  return DocWindow::browse(forward);
}

void OrderWindow::BitBtn6Click() {
  edit_layout(spec().layout_kind);
  apply_layout();
  if (mode() == 1) lines->reset_hidden_columns([this](int row) { re_calc(row); });
}

// 打印: a saved order prints without its blank lines, which come back so
// that an open order can still take lines.
void OrderWindow::BitBtn1Click() {
  print_document();
  if (mode() == 2 && editable() && ADOQuery2.rowCount() > 0 && lines->is_goods(ADOQuery2.rowCount() - 1))
    lines->append_blanks(16);
}

PrintVars OrderWindow::print_vars() {
  return partner_print_vars() + PrintVars{{QStringLiteral("制单日期"), DBDateTimeEditEh1->text()},
                                          {QStringLiteral("单据编号"), dxDBEdit3->text()},
                                          {QStringLiteral("单据经手人"), dxButtonEdit4->text()}};
}

}  // namespace shell
