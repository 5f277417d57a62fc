/*
 * Builds and runs the full-screen till shared by the retail counters, with a CounterSpec supplying
 * the labels, document kind and lines table that differ. The constructor creates the widgets and
 * connects them once, while each showing runs FormShow(), which reads the operator's settings,
 * applies the rights and has append_init() start an empty bill. The header lives in the single row
 * of ADOQuery1 and the goods in ADOQuery2, and the boxes write to them through set_header() and
 * the line hooks. Settings must be read before rights and defaults are applied. Keys pass through
 * eventFilter(), which serves the function keys first and then Enter.
 */
#include "sales/retail/counter_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/numberedit.h"
#include "sales/retail/pos_devices.h"
#include "sales/retail/receipt.h"
#include "sales/retail/retail_save.h"
#include "shell/admin/tpzl.h"
#include "shell/boxes.h"
#include "shell/dialogs/serial_base.h"
#include "shell/dm1.h"
#include "shell/engine/documents.h"
#include "shell/engine/lookups.h"
#include "shell/frame/doc_window.h"
#include "shell/frame/picker_field.h"
#include "shell/frame/priced_goods_window.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/print/print.h"
#include "shell/registry.h"
#include "shell/shared_state.h"

namespace sales {

using shell::LineColumn;

namespace {

// The fields marked true are the goods code and those cell_typed() has a branch for. Marking
// another one is not enough, since cell_typed() drops fields it does not name.
const QVector<LineColumn> kColumns{
    {"spbm", "商品编码", true, nullptr, nullptr},
    {"spmc", "商品名称", false, nullptr, nullptr},
    {"spgg", "规格", false, nullptr, nullptr},
    {"spxh", "型号", false, nullptr, nullptr},
    {"spcd", "产地", false, nullptr, nullptr},
    {"jbdw", "单位", false, nullptr, nullptr},
    {"fzdw", "辅助单位", false, nullptr, nullptr},
    {"ph", "批号", false, nullptr, nullptr},
    {"scrq", "生产日期", false, nullptr, nullptr},
    {"sl", "数量", true, "#.######", "0.######"},
    {"fzsl", "辅助数量", true, nullptr, nullptr},
    {"dj", "单价", true, "#.######", nullptr},
    {"je", "金额", false, "#.##", "0.##"},
    {"zk", "折扣", true, "#.######", nullptr},
    {"zkdj", "折扣单价", false, "#.######", nullptr},
    {"zkje", "折扣金额", false, "#.##", "0.##"},
    {"sll", "税率", true, "#.######", nullptr},
    {"sj", "税金", false, "#.##", "0.##"},
    {"hsdj", "含税单价", false, "#.######", nullptr},
    {"hsje", "含税金额", false, "#.##", "0.##"},
    {"bz", "备注", true, nullptr, nullptr},
    {"kpje", "开票金额", false, "#.##", nullptr},
    {"jbkuwei", "库位", false, nullptr, nullptr}};
// These columns are only out of sight; their values are still kept and calculated. The bill total,
// for one, is the sum of the hidden hsje.
const char* const kHidden[] = {"ph", "scrq", "sll", "sj", "hsdj", "hsje", "bz", "kpje"};


// Starts as "0" and not empty, because tendered_changed() reads the amount due back from such a
// label as a number.
QLabel* big_label(QWidget* parent, const char* name) {
  auto* l = new QLabel(QStringLiteral("0"), parent);
  l->setObjectName(QLatin1String(name));
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->setStyleSheet(QStringLiteral("QLabel { font-size: 30pt; font-weight: bold; color: #b00000; }"));
  l->setMinimumWidth(260);
  return l;
}

ui::NumberEdit* number_box(QWidget* parent, const char* name, int decimals, const char* mask) {
  auto* e = new ui::NumberEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setDecimals(decimals);
  e->setDisplayMask(QLatin1String(mask));
  return e;
}

}  // namespace

// spec_ has to be set before build(), which takes labels, table and kind from it. Nothing about a
// particular bill is done here, since one window may be shown many times.
CounterWindow::CounterWindow(const CounterSpec& spec, QWidget* parent) : QDialog(parent), spec_(spec) {
  setWindowTitle(QString::fromUtf8(spec.caption));
  build();
  // The till takes the whole screen from its first showing.
  setWindowState(windowState() | Qt::WindowMaximized);
}

// The boxes lose the focus while the dialog goes, after the datasets.
CounterWindow::~CounterWindow() {
  // The handlers of these boxes write into the datasets through this window. Cutting every
  // connection that has the window as receiver keeps a late editingFinished or textChanged from
  // reaching them during destruction.
  for (QLineEdit* e : findChildren<QLineEdit*>()) disconnect(e, nullptr, this, nullptr);
}

// Lays out the header, lines, till and buttons, then connects them. It runs before any settings
// are read, so handlers that depend on a right must look at settings_ when called and not copy it
// here.
void CounterWindow::build() {
  auto* body = new QVBoxLayout(this);
  // Header boxes.
  auto* head = new QGridLayout;
  body->addLayout(head);
  // Boxes are laid out four to a row, each taking a label column and a box column. The sixth box,
  // with cell at 5, lands in row 1, columns 2 and 3.
  int cell = 0;
  auto add = [&](QWidget* w, const QString& caption) {
    auto* l = new QLabel(caption, this);
    l->setBuddy(w);
    head->addWidget(l, cell / 4, (cell % 4) * 2);
    head->addWidget(w, cell / 4, (cell % 4) * 2 + 1);
    ++cell;
  };
  // Makes one code box with its picker. The kind and window name say what is looked up and where,
  // and the slot says which shared result the picker reads.
  auto picker = [&](const char* name, const char* label, const char* kind, const char* window, shell::PickerSlot slot) {
    auto* e = new ui::ButtonEdit(this);
    e->setObjectName(QLatin1String(name));
    add(e, QString::fromUtf8(label));
    return new shell::PickerField(e, {QLatin1String(kind), QLatin1String(window), slot}, this);
  };
  partner_ = picker("dxButtonEdit1", spec_.partner_label, "wldw", "Twldwbmcx", shell::PickerSlot::Partner);
  warehouse_ = picker("dxButtonEdit2", spec_.warehouse_label, "ckbm", "Tckbmcx", shell::PickerSlot::Warehouse);
  DBDateTimeEditEh1 = new ui::DateEdit(this);
  DBDateTimeEditEh1->setObjectName(QStringLiteral("DBDateTimeEditEh1"));
  add(DBDateTimeEditEh1, QStringLiteral("录入日期"));
  dxDBEdit3 = new QLineEdit(this);
  dxDBEdit3->setObjectName(QStringLiteral("dxDBEdit3"));
  add(dxDBEdit3, QStringLiteral("编号"));
  account_ = picker("dxButtonEdit3", spec_.account_label, "xjyhbm", "Txjyhbmcx", shell::PickerSlot::Result);
  dxDBEdit2 = new QLineEdit(this);
  dxDBEdit2->setObjectName(QStringLiteral("dxDBEdit2"));
  add(dxDBEdit2, QStringLiteral("说明"));
  // What is typed is what is saved: no more than the columns hold.
  shell::limit_to_column(dxDBEdit3, QStringLiteral("prindx"), QStringLiteral("djbh"));
  shell::limit_to_column(dxDBEdit2, QStringLiteral("prindx"), QStringLiteral("zy"));
  // Short names for the boxes inside the pickers. The rest of the class reads the texts through
  // these and sets codes through the PickerField.
  dxButtonEdit1 = partner_->edit();
  dxButtonEdit2 = warehouse_->edit();
  dxButtonEdit3 = account_->edit();
  extra_ = new QHBoxLayout;
  Label12 = new QLabel(this);
  Label12->setObjectName(QStringLiteral("Label12"));
  extra_->addWidget(Label12);
  // The second header row holds two boxes in columns 0 to 3, so this strip takes the remaining
  // four. One more header box would run into it.
  head->addLayout(extra_, 1, 4, 1, 4);

  // Lines on the left, the till on the right.
  auto* middle = new QHBoxLayout;
  body->addLayout(middle, 1);
  // The grid works directly on ADOQuery2, so a value written to the dataset by row and column is
  // the line itself.
  lines = new shell::GoodsLines(ADOQuery2, QString::fromLatin1(spec_.lines_table), kColumns, this);
  DBGridEh1 = lines->grid();
  middle->addWidget(DBGridEh1, 1);
  auto* till = new QGridLayout;
  middle->addLayout(till);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setMaxLength(30);
  Edit2 = number_box(this, "Edit2", 6, "0.######");
  dxDBCurrencyEdit2 = number_box(this, "dxDBCurrencyEdit2", 2, "#.##");
  dxDBCurrencyEdit1 = number_box(this, "dxDBCurrencyEdit1", 2, "#.##");
  QFont big = Edit1->font();
  big.setPointSize(16);
  for (QWidget* w : std::initializer_list<QWidget*>{Edit1, Edit2, dxDBCurrencyEdit2, dxDBCurrencyEdit1}) {
    w->setFont(big);
    w->setMinimumWidth(260);
  }
  Label9 = big_label(this, "Label9");
  Label10 = big_label(this, "Label10");
  Label14 = new QLabel(QStringLiteral("会员卡(F2)"), this);
  Label14->setObjectName(QStringLiteral("Label14"));
  // The row counter is captured by reference and goes on counting for the card label, the tick box
  // and the stretch below.
  int r = 0;
  auto till_row = [&](const QString& caption, QWidget* w) {
    auto* l = new QLabel(caption, this);
    l->setBuddy(w);
    till->addWidget(l, r, 0);
    till->addWidget(w, r++, 1);
  };
  till_row(QStringLiteral("条码(F5)"), Edit1);
  till_row(QStringLiteral("数量(F6)"), Edit2);
  till_row(QStringLiteral("折扣(F7)"), dxDBCurrencyEdit2);
  till_row(QString::fromUtf8(spec_.tendered_label), dxDBCurrencyEdit1);
  till_row(QString::fromUtf8(spec_.due_label), Label9);
  till_row(QStringLiteral("找零"), Label10);
  till->addWidget(Label14, r++, 0, 1, 2);
  // CheckBox1 is made for the retail kind alone, so any use of it has to test for null, as
  // receipt_on_print() does.
  if (spec_.djlx == kRetailKind) {
    CheckBox1 = new QCheckBox(QStringLiteral("暂时不打印"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    till->addWidget(CheckBox1, r++, 0, 1, 2);
  }
  // The empty row after the last one takes the spare height and keeps the till boxes together at
  // the top.
  till->setRowStretch(r, 1);

  auto* buttons = new QHBoxLayout;
  body->addLayout(buttons);
  auto button = [&](const char* name, const char* caption) {
    QPushButton* b = shell::make_button(this, QLatin1String(name), QString::fromUtf8(caption));
    buttons->addWidget(b);
    return b;
  };
  BitBtn1 = button("BitBtn1", "打印(F9)");
  BitBtn2 = button("BitBtn2", "过帐(&Z)");
  BitBtn3 = button("BitBtn3", "挂单(&E)");
  BitBtn4 = button("BitBtn4", "解挂(&W)");
  BitBtn5 = button("BitBtn5", "开钱箱(&B)");
  BitBtn6 = button("BitBtn6", "删除(&F)");
  BitBtn7 = button("BitBtn7", "设置(&D)");
  BitBtn8 = button("BitBtn8", "小票设置&A");
  BitBtn9 = button("BitBtn9", "列配置(&S)");
  buttons->addStretch();
  BitBtn10 = button("BitBtn10", "退出(&Q)");
  BitBtn11 = shell::make_button(this, QStringLiteral("BitBtn11"), QStringLiteral("流水明细"));
  extra_->addWidget(BitBtn11);
  extra_->addStretch();

  // Keys and Enter.
  for (QWidget* w : std::initializer_list<QWidget*>{Edit1, Edit2, dxDBCurrencyEdit2, dxDBCurrencyEdit1,
                                                    DBDateTimeEditEh1, dxDBEdit3, dxDBEdit2, dxButtonEdit1,
                                                    dxButtonEdit2, dxButtonEdit3, DBGridEh1, BitBtn1})
    w->installEventFilter(this);
  // After a button the cursor returns to the barcode box, ready for the next scan.
  auto back = [this] { Edit1->setFocus(); };
  // A refused bill leaves the cursor where the refusal put it.
  connect(BitBtn1, &QPushButton::clicked, this, [this, back] {
    if (BitBtn1Click()) back();
  });
  connect(BitBtn2, &QPushButton::clicked, this, &CounterWindow::BitBtn2Click);
  connect(BitBtn5, &QPushButton::clicked, this, [] { OpenCashBox(); });
  connect(BitBtn6, &QPushButton::clicked, this, [this, back] {
    delete_line();
    back();
  });
  connect(BitBtn7, &QPushButton::clicked, this, [this, back] {
    BitBtn7Click();
    back();
  });
  connect(BitBtn10, &QPushButton::clicked, this, &CounterWindow::reject);

  // The quantity box never holds less than one piece; the discount box not
  // more than 100 and nothing below.
  connect(Edit2, &QLineEdit::editingFinished, this, [this] {
    // Only zero and below turn into 1; a fraction such as 0.5 is kept for goods sold by measure.
    if (db::to_double(Edit2->value()) <= 0) Edit2->setValue(1.0);
  });
  connect(dxDBCurrencyEdit2, &QLineEdit::editingFinished, this, [this] {
    // Zero, negative and empty all become 100, as does 150, while 85 stays. The header keeps this
    // percentage; lines hold the fraction.
    double v = db::to_double(dxDBCurrencyEdit2->value());
    if (v <= 0) v = 100;
    if (v > 100) v = 100;
    dxDBCurrencyEdit2->setValue(v);
    set_header(QStringLiteral("zhekou"), v);
  });
  // textChanged and not editingFinished, so the change follows every keystroke and also the total
  // that re_calc_total() puts into the box.
  connect(dxDBCurrencyEdit1, &QLineEdit::textChanged, this, &CounterWindow::tendered_changed);
  connect(dxDBCurrencyEdit1, &QLineEdit::editingFinished, this, [this] {
    if (dxDBCurrencyEdit1->isEmpty()) dxDBCurrencyEdit1->setValue(0.0);
  });
  connect(DBDateTimeEditEh1, &QLineEdit::editingFinished, this, [this] {
    // An unusable date falls back to the login date, so the header never takes an invalid one from
    // here.
    if (!DBDateTimeEditEh1->date().isValid()) DBDateTimeEditEh1->setDate(login_date.date());
    set_header(QStringLiteral("rq"), db::date_text(DBDateTimeEditEh1->date()));
  });
  connect(dxDBEdit2, &QLineEdit::editingFinished, this, [this] { set_header(QStringLiteral("zy"), dxDBEdit2->text()); });
  connect(dxDBEdit3, &QLineEdit::editingFinished, this, [this] { set_header(QStringLiteral("djbh"), dxDBEdit3->text()); });

  // The picker boxes: each only with its right; Enter goes partner →
  // warehouse → account → barcode box.
  struct Box {
    // Pairs each picker with its header column and the right that opens it. The right is a pointer
    // to a member, so it names a flag without reading it yet.
    shell::PickerField* f;
    const char* column;
    bool CounterSettings::*right;
  };
  for (const Box& b : {Box{partner_, "dwbm", &CounterSettings::xgdw}, Box{warehouse_, "ckbm", &CounterSettings::xgck},
                       Box{account_, "xjyhbm", &CounterSettings::xgzh}}) {
    const QString column = QLatin1String(b.column);
    // settings_ is read at every call. A value captured here would be the one from before the
    // operator's row was loaded, and would miss later changes made through BitBtn7Click().
    b.f->may_edit = [this, right = b.right] { return settings_.*right; };
    b.f->store = [this, column](const QString& code, const QString&) { set_header(column, code); };
  }
  partner_->next_focus = [this] { return static_cast<QWidget*>(dxButtonEdit2); };
  // The return counter keeps no partner for goods resolution.
  connect(partner_, &shell::PickerField::chosen, this, [this] {
    // Goods resolution reads the shared partner, so it is either set to the bill's partner or
    // emptied, never left from an earlier choice.
    if (spec_.shares_partner) {
      sel_dwbm = header(QStringLiteral("dwbm")).toString();
      sel_dwmc = dxButtonEdit1->text();
    } else {
      sel_dwbm.clear();
      sel_dwmc.clear();
    }
  });
  warehouse_->next_focus = [this] { return static_cast<QWidget*>(dxButtonEdit3); };
  account_->next_focus = [this] { return static_cast<QWidget*>(Edit1); };

  // The lines.
  lines->profile = shell::MathProfile();
  // Every figure of a new line starts at 0 instead of null. get_sp_info() relies on this: a zero
  // price or discount means it is still to be filled.
  lines->init_line = [this](int row) {
    for (const char* f : {"sl", "dj", "je", "zk", "zkdj", "zkje", "sll", "sj", "hsdj", "hsje", "kpje", "cbjj", "fzsl"})
      ADOQuery2.setValue(row, QLatin1String(f), 0.0);
    ADOQuery2.setValue(row, QStringLiteral("yyid"), 0);
    ADOQuery2.setValue(row, QStringLiteral("yyhh"), 0);
  };
  // The grid object knows nothing of rights or prices; these hooks bring its events to the methods
  // of this window.
  lines->cell_editable = [this](int row, const QString& f) { return cell_editable(row, f); };
  lines->cell_confirmed = [this](int row, const QString& f, const QString& t) { cell_typed(row, f, t); };
  lines->goods_entered = [this](int row, const QString& t) { goods_enter(row, t); };
  lines->goods_confirmed = [this](int row, const QString& t) {
    if (!settings_.jrbbj) return;
    // Confirming an emptied code clears the whole line, so no quantity or price is left without
    // goods. Any other text just has its goods columns shown again.
    if (t.trimmed().isEmpty()) set_row_null(row);
    else lines->show_goods(row);
  };
  lines->enter_cell = [this](int row, const QString&) { goods_picker(row); };
  lines->double_clicked = [this](int row, const QString& f) { double_click(row, f); };
  for (const char* f : kHidden) DBGridEh1->setFieldVisible(QLatin1String(f), false);
}

// ---- showing -------------------------------------------------------------

void CounterWindow::setVisible(bool visible) {
  // A new set's counter has nothing to start a bill from: its settings
  // first. Asked from inside the showing, the dialog's own loop would run
  // while the till is half shown, and a window manager then places it as a
  // small window instead of maximising it.
  if (visible && !isVisible() && open_mode == 1) {
    // Only the three defaults matter here, and they are read into a local copy. FormShow() reads
    // the row again, so what the settings window has just saved takes effect.
    const CounterSettings s = read_counter_settings(account_db(), czy_id);
    if (s.dwbm.trimmed().isEmpty() && s.ckbm.trimmed().isEmpty() && s.zhbm.trimmed().isEmpty())
      show_registered_window(QStringLiteral("Tpospz"));
  }
  QDialog::setVisible(visible);
}

void CounterWindow::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored. Going on would run FormShow() and wipe the bill being entered.
  if (e->spontaneous()) return;
  setWindowState(windowState() | Qt::WindowMaximized);
  FormShow();
}

// Prepares the window for each showing. The mode and document id are copied from the shared
// variables, so later changes to those by another window do not alter this one. Settings come
// before apply_rights() and append_init(), which both use them.
void CounterWindow::FormShow() {
  closing_ = false;
  dxDBEdit3->setReadOnly(!sys_config.djbh_modify);
  display_clear();
  serial_djlx = QString::fromLatin1(spec_.serial_word);
  serials::forget_unsaved(account_db(), QString::number(czy_id));
  mode_ = open_mode;
  id_ = open_id;
  cur_djlx = QString::number(spec_.djlx);
  // The return counter passes the retail kind here, so both counters are set up under the same
  // one.
  shell::show_init(DBGridEh1, spec_.djlx == kRetailReturnKind ? kRetailKind : spec_.djlx);
  settings_ = read_counter_settings(account_db(), czy_id);
  member_show();
  apply_rights();
  append_init();
}

// Puts the rights in settings_ onto the widgets. It can be called repeatedly, since each state is
// set both ways and a right granted later opens its box again.
void CounterWindow::apply_rights() {
  DBDateTimeEditEh1->setReadOnly(!settings_.xgrq);
  for (auto [box, right] : {std::pair{dxButtonEdit1, settings_.xgdw}, std::pair{dxButtonEdit2, settings_.xgck},
                            std::pair{dxButtonEdit3, settings_.xgzh}}) {
    box->setReadOnly(!right);
    // A read-only box would still open its picker by the button, so the button is switched with
    // it.
    box->setButtonEnabled(right);
  }
  dxDBCurrencyEdit2->setEnabled(settings_.xgzk);
  // Without jrbbj no key opens a cell editor. cell_editable() tests the same right for the
  // individual cells.
  DBGridEh1->setEditTriggers(settings_.jrbbj ? QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                             : QAbstractItemView::NoEditTriggers);
}

// The settings saved are the counter's from now on: its rights at once, and
// its defaults on a bill not begun, or in the boxes the bill left empty.
void CounterWindow::BitBtn7Click() {
  show_registered_window(QStringLiteral("Tpospz"));
  settings_ = read_counter_settings(account_db(), czy_id);
  apply_rights();
  // Rights apply in any mode, but the defaults concern only a bill still being entered.
  if (mode_ != 1) return;
  // With no goods entered yet the bill is simply begun again from the new defaults; otherwise its
  // lines must survive, and only empty codes are filled below.
  if (!has_goods_lines()) {
    append_init();
    return;
  }
  const struct {
    const char* column;
    const QString& code;
  } defaults[] = {{"dwbm", settings_.dwbm}, {"ckbm", settings_.ckbm}, {"xjyhbm", settings_.zhbm}};
  for (const auto& d : defaults)
    if (header(QLatin1String(d.column)).toString().trimmed().isEmpty()) set_header(QLatin1String(d.column), d.code);
  // The loop changes codes only; the names in the boxes, and the shared partner, follow here.
  show_names();
}

// Blank rows do not count, so the open row at the end of the grid does not make a bill look begun.
bool CounterWindow::has_goods_lines() const {
  for (int row = 0; row < ADOQuery2.rowCount(); ++row)
    if (lines->is_goods(row)) return true;
  return false;
}

// Throws away whatever is on screen and starts an empty bill. Callers must have posted or given up
// the previous one, and must have printed its receipt.
void CounterWindow::append_init() {
  // Every bill starts from the operator's defaults: a walk-in sale after a
  // named customer's is not booked to that customer.
  const QString defaults[3] = {settings_.dwbm, settings_.ckbm, settings_.zhbm};
  const char* const columns[3] = {"dwbm", "ckbm", "xjyhbm"};
  filling_ = true;
  lines->open(0, 0);
  lines->forget_goods();
  // The condition is never true, so the query brings the columns of prindx without a row. The one
  // row appended next has to exist before the first set_header(), which ignores a missing row.
  ADOQuery1.load(account_db(), QStringLiteral("select * from prindx where 1=2"));
  ADOQuery1.appendRow();
  set_header(QStringLiteral("rq"), db::date_text(login_date.date()));
  set_header(QStringLiteral("djgs"), QStringLiteral("自定义"));
  set_header(QStringLiteral("djlx"), spec_.djlx);
  for (const char* f : {"sfje", "je", "ye"}) set_header(QLatin1String(f), 0.0);
  set_header(QStringLiteral("zhekou"), 100);
  set_header(QStringLiteral("zdr"), czy_name);
  // Where numbers may be edited, the text in the box is carried over to the new bill; otherwise a
  // number is made from the kind and the login date.
  set_header(QStringLiteral("djbh"), sys_config.djbh_modify ? dxDBEdit3->text() : make_djbh(spec_.djlx, login_date.date()));
  for (int i = 0; i < 3; ++i) set_header(QLatin1String(columns[i]), defaults[i]);
  DBDateTimeEditEh1->setDate(login_date.date());
  dxDBEdit3->setText(header(QStringLiteral("djbh")).toString());
  dxDBEdit2->clear();
  dxDBCurrencyEdit2->setValue(100);
  Edit2->setValue(1.0);
  Edit1->clear();
  total_ = 0;
  Label9->setText(QStringLiteral("0"));
  // Changing this box runs tendered_changed(), which works from Label9, so the amount due is
  // zeroed before it.
  dxDBCurrencyEdit1->setValue(0.0);
  Label10->setText(QStringLiteral("0"));
  // Reads the codes back from the header, so it must follow the loop that stores the defaults.
  show_names();
  // Gives the grid a row to type on. Without the grid right none is needed, since scan() appends
  // its own.
  if (settings_.jrbbj) lines->append_blanks(1);
  setWindowTitle(QStringLiteral("制单：") + czy_name);
  sp_info = SpInfo();
  filling_ = false;
  Edit1->setFocus();
}

void CounterWindow::show_names() {
  partner_->show_code(header(QStringLiteral("dwbm")).toString());
  warehouse_->show_code(header(QStringLiteral("ckbm")).toString());
  account_->show_code(header(QStringLiteral("xjyhbm")).toString());
  // At the till the partner's last prices are read by goods resolution.
  if (spec_.shares_partner) {
    sel_dwbm = header(QStringLiteral("dwbm")).toString();
    // The name is taken from the box, which show_code() has just filled for the new code.
    sel_dwmc = dxButtonEdit1->text();
  }
}

// Without a header row the value is dropped. Box handlers can fire before the first bill or after
// reject() has cleared the dataset, and must do no harm then.
void CounterWindow::set_header(const QString& column, const QVariant& v) {
  if (ADOQuery1.rowCount() > 0) ADOQuery1.setValue(0, column, v);
}

// Gives an invalid QVariant without a header row, which reads as an empty text or zero.
QVariant CounterWindow::header(const QString& column) const {
  return ADOQuery1.rowCount() > 0 ? ADOQuery1.value(0, column) : QVariant();
}

// ---- keys ------------------------------------------------------------------

bool CounterWindow::focus_obj(int key) {
  // True means the key was used and goes no further; false lets it continue to the widget that has
  // the focus.
  switch (key) {
    case Qt::Key_F5:
      Edit1->setFocus();
      return true;
    case Qt::Key_F6:
      Edit2->setFocus();
      Edit2->selectAll();
      return true;
    case Qt::Key_F7:
      // The discount box is disabled without this right and could not take the focus.
      if (!settings_.xgzk) return false;
      dxDBCurrencyEdit2->setFocus();
      dxDBCurrencyEdit2->selectAll();
      return true;
    case Qt::Key_F11:
      dxDBCurrencyEdit1->setFocus();
      dxDBCurrencyEdit1->selectAll();
      return true;
    case Qt::Key_F9:
      // Moving the focus first makes the box being edited finish, so its value reaches the header
      // before the click posts the bill.
      BitBtn1->setFocus();
      BitBtn1->click();
      return true;
    case Qt::Key_F2:
      // A card can be attached only to a new bill, not to one being viewed.
      if (mode_ != 1) return false;
      lr_kh();
      return true;
    default:
      return false;
  }
}

// Esc is no way out of the till: a cashier's stray key never drops a bill.
void CounterWindow::keyPressEvent(QKeyEvent* e) {
  // Accepting the event keeps QDialog from seeing it, as its own handling of Esc would call
  // reject().
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

// Sees the key presses of the boxes, the grid and BitBtn1 before they do. Function keys are tried
// first, then Enter moves the cashier along; everything else passes on unchanged.
bool CounterWindow::eventFilter(QObject* o, QEvent* e) {
  if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
  auto* k = static_cast<QKeyEvent*>(e);
  // The grid and the picker boxes hear the keys only while they may be
  // changed; the barcode box only outside viewing.
  bool consult = true;
  if (o == DBGridEh1) consult = settings_.jrbbj;
  else if (o == dxButtonEdit1) consult = settings_.xgdw;
  else if (o == dxButtonEdit2) consult = settings_.xgck;
  else if (o == dxButtonEdit3) consult = settings_.xgzh;
  else if (o == Edit1) consult = mode_ != 2;
  if (consult && k->modifiers() == Qt::NoModifier && focus_obj(k->key())) return true;
  // The modifiers are not tested for Enter, because the one on the numeric keypad arrives with
  // KeypadModifier set.
  const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
  if (!enter) return QDialog::eventFilter(o, e);
  if (o == Edit1) {
    if (mode_ != 2) scan();
    // Enter is consumed even when nothing is scanned; passed on, it could press a default button
    // of the dialog. Barcode scanners commonly end a code with Enter.
    return true;
  }
  if (o == dxDBCurrencyEdit1) {
    if (dxDBCurrencyEdit1->isEmpty()) dxDBCurrencyEdit1->setValue(0.0);
    // The cursor goes to the print button but does not press it. Another Enter there falls to the
    // next branch and returns to the barcode box, so a repeated Enter posts nothing.
    BitBtn1->setFocus();
    return true;
  }
  // BitBtn1 is no line edit, so the cast gives null for it and only the focus moves. For the boxes
  // the signal is sent by hand because this filter keeps Enter from them.
  if (o == BitBtn1 || o == dxDBEdit2 || o == Edit2 || o == dxDBCurrencyEdit2) {
    // Leaving the box first puts its value right.
    if (auto* edit = qobject_cast<QLineEdit*>(o)) emit edit->editingFinished();
    Edit1->setFocus();
    return true;
  }
  return QDialog::eventFilter(o, e);
}

}  // namespace sales
