/*
 * Runs the two entry windows for documents made of item lines. The shared base joins header fields
 * and a line grid, copies both into an ItemDoc, and has that checked, saved or reversed by the
 * item-document functions; the subclasses add their pickers, visibility rules and print values.
 * The kind row matching the current spec decides the title, the line table and the item lookup.
 * Saving takes two steps: save_check shows refusals and writes header values back to the screen,
 * then save_data reads the screen again and stores it.
 */
#include "payments/item_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/registry.h"
#include "shell/shared_state.h"

using shell::DocButton;

namespace {

// Both windows use this one set. The ItemDocWindow constructor asks for each of the six by its
// DocButton value, so a row removed here has to go there too.
const QVector<shell::DocButtonSpec> kButtons{{DocButton::Print, "BitBtn1", "打印"},
                                             {DocButton::Save, "BitBtn2", "保存单据(&A)"},
                                             {DocButton::Exit, "BitBtn3", "退出(&Q)"},
                                             {DocButton::Prev, "BitBtn4", "前一张"},
                                             {DocButton::Next, "BitBtn5", "后一张"},
                                             {DocButton::Reverse, "BitBtn6", "红冲"}};

// Only the kind number, the caption and the print key differ between the specs; the rest is fixed
// here for both windows.
shell::DocSpec spec(int djlx, const char* caption, const char* print_key) {
  return shell::DocSpec{.djlx = djlx, .caption = caption, .serial_word = nullptr, .print_key = print_key,
                        .layout_kind = 0, .drafts = false, .source_picker = nullptr, .buttons = kButtons,
                        .browse_every_row = true};
}

// One DocSpec row per kind, made once from the kinds' rows.
QList<const shell::DocSpec*> specs_of(const QList<payments::ItemDocKind>& kinds, const char* print_key) {
  // The specs are made with new and never deleted here. The callers keep the list in a function
  // static, so the pointers stay valid for windows opened at any later time.
  QList<const shell::DocSpec*> out;
  for (const payments::ItemDocKind& k : kinds) out << new shell::DocSpec(spec(k.djlx, k.title, print_key));
  return out;
}

// Built on the first call and reused, so opening the window again allocates nothing and hands over
// the same pointers.
const QList<const shell::DocSpec*>& expense_specs() {
  static const QList<const shell::DocSpec*> s = specs_of(payments::expense_kinds(), "fyzc");
  return s;
}
const QList<const shell::DocSpec*>& adjustment_specs() {
  static const QList<const shell::DocSpec*> s = specs_of(payments::adjustment_kinds(), "yfys");
  return s;
}

}  // namespace

namespace payments {

// kinds_ is a reference and kind_ points into that list, so the list must hold at least one row
// and outlive the window. The first row serves until kind_chosen finds the right one.
ItemDocWindow::ItemDocWindow(const QList<const shell::DocSpec*>& specs, const QList<ItemDocKind>& kinds,
                             QWidget* parent)
    : MoneyWindow(specs, parent), kinds_(kinds), kind_(&kinds.first()) {
  resize(900, 600);
  BitBtn1 = button(DocButton::Print);
  BitBtn2 = button(DocButton::Save);
  BitBtn3 = button(DocButton::Exit);
  BitBtn4 = button(DocButton::Prev);
  BitBtn5 = button(DocButton::Next);
  BitBtn6 = button(DocButton::Reverse);
  Label1 = add_title(QString());
  lines = new shell::ItemLines(ADOQuery2, this);
  // A callback rather than a stored flag, so the answer follows the state of the document at the
  // moment it is asked for.
  lines->editable = [this] { return editable(); };
  DBGridEh1 = lines->grid();
  set_lines_widget(DBGridEh1);
  connect(BitBtn2, &QPushButton::clicked, this, &ItemDocWindow::save_button);
  // An item added from the item picker's list shows at once.
  shell::on_master_list_changed(this, [this](const QString& table) {
    // kind_ is read when the notice arrives, not when it is connected, so after a change of kind
    // the window follows the new kind's lookup table.
    if (table == QLatin1String(kind_->items.lookup)) lines->reload_items();
  });
  // A virtual call from a constructor stops at this class, so no subclass override runs here.
  // Tfyzc therefore makes its own call once its pickers exist.
  kind_chosen();
}

QTableView* ItemDocWindow::print_view() { return DBGridEh1; }

// Finds the label through its buddy link. A field whose label has no such link gives null, which
// the callers test for.
QLabel* ItemDocWindow::label_of(QWidget* field) const {
  for (QLabel* l : findChildren<QLabel*>())
    if (l->buddy() == field) return l;
  return nullptr;
}

// "lines" is the name a refused check uses for the grid; other names are looked up among the
// header fields.
QWidget* ItemDocWindow::field_control(const QString& field) const {
  if (field == QLatin1String("lines")) return DBGridEh1;
  return header_control(field);
}

// Picks the row whose djlx equals that of the current spec, then passes its table, items and
// captions to the lines. Without a match kind_ keeps its former row.
void ItemDocWindow::kind_chosen() {
  for (const ItemDocKind& k : kinds_)
    if (k.djlx == spec().djlx) kind_ = &k;
  Label1->setText(QString::fromUtf8(kind_->title));
  lines->set_kind(QLatin1String(kind_->line_table), kind_->items, QString::fromUtf8(kind_->code_caption),
                  QString::fromUtf8(kind_->name_caption));
}

// A new document opens its lines under id 0 with blank_lines empty rows, a stored one under its
// own id with blank_after_saved.
void ItemDocWindow::new_lines() { lines->open(0, spec().blank_lines); }

void ItemDocWindow::load_lines(qint64 id) { lines->open(id, spec().blank_after_saved); }

// Blank rows waiting for input do not count; one row that is_item accepts is enough.
bool ItemDocWindow::lines_entered() const {
  for (int row = 0; row < ADOQuery2.rowCount(); ++row)
    if (lines->is_item(row)) return true;
  return false;
}

void ItemDocWindow::on_close() {
  ADOQuery1.clear();
  ADOQuery2.clear();
}

// Blank rows are copied too, so an index in d.lines equals the grid row. save_check relies on this
// when it uses the row of a refusal to place the cursor.
ItemDoc ItemDocWindow::doc_on_screen() const {
  ItemDoc d;
  d.header = header_on_screen();
  for (int row = 0; row < ADOQuery2.rowCount(); ++row)
    d.lines << ItemLine{lines->code(row), lines->amount(row), ADOQuery2.value(row, QStringLiteral("bz"))};
  return d;
}

// Refusals about the lines are handled here because they need a row and a column; those about
// header fields go to accept_check. Nothing is written back to the screen until the check has
// passed.
bool ItemDocWindow::save_check() {
  ItemDoc d = doc_on_screen();
  const std::optional<shell::CheckFailure> refused = check_item_doc(*kind_, d);
  if (refused && refused->field == QLatin1String("lines")) {
    // The grid stays on the line the user was on unless a line is named.
    const int keep = lines->current_row();
    show_info(refused->message);
    if (DBGridEh1->isEnabled()) DBGridEh1->setFocus();
    // A negative row means that the refusal names no line. The cursor then returns to column bm of
    // the row noted before the message, and stays untouched if there was none.
    if (refused->row >= 0) lines->set_current(refused->row, refused->column);
    else if (keep >= 0) lines->set_current(keep, QStringLiteral("bm"));
    return false;
  }
  if (!accept_check(refused)) return false;
  // The lines numbered and the total, as printed.
  int hh = 0;
  // Only rows with an item take a number: item, blank, item become 1, no number, 2. The
  // pre-increment makes the count start at 1.
  for (int row = 0; row < ADOQuery2.rowCount(); ++row)
    if (lines->is_item(row)) ADOQuery2.setValue(row, QStringLiteral("hh"), ++hh);
  // A key missing from the checked header is skipped, so its field keeps what it shows instead of
  // being emptied.
  for (const char* key : {"je", "jsr", "bmbm", "dwbm", "project_bm", "project_mc"})
    if (d.header.contains(QLatin1String(key))) set_header(QLatin1String(key), d.header.value(QLatin1String(key)));
  return true;
}

// The screen is read afresh, so the check is repeated on exactly what will be stored. A refusal
// here returns false without a message; save_check is the step that shows one and has to come
// first.
bool ItemDocWindow::save_data() {
  ItemDoc d = doc_on_screen();
  if (check_item_doc(*kind_, d)) return false;
  return accept_save(save_item_doc(*kind_, d));
}

// The reversal goes by the id of the stored document, not by what the screen holds. reversal_done
// receives failure and "already done" as separate answers.
void ItemDocWindow::reverse_document() {
  if (!confirm_reversal()) return;
  const ReversalResult r = reverse_item_doc(*kind_, doc_id());
  reversal_done(r.ok, r.message, r.already_done);
}

}  // namespace payments

using shell::PickerSlot;

// ---- Tfyzc ----------------------------------------------------------------

Tfyzc::Tfyzc(QWidget* parent) : payments::ItemDocWindow(expense_specs(), payments::expense_kinds(), parent) {
  setObjectName(QStringLiteral("Tfyzc"));
  // The account first: the focus goes to it at show.
  shell::PickerField* account = add_picker(QStringLiteral("dxButtonEdit1"), QStringLiteral("付款账户"), QStringLiteral("xjyhbm"),
                                           {QStringLiteral("xjyhbm"), QStringLiteral("Txjyhbmcx"), PickerSlot::Result});
  shell::PickerField* dept = add_picker(QStringLiteral("dxButtonEdit2"), QStringLiteral("部  门"), QStringLiteral("bmbm"),
                                        {QStringLiteral("bmbm"), QStringLiteral("Tbmbmcx"), PickerSlot::Result});
  shell::PickerField* handler = add_picker(QStringLiteral("dxButtonEdit3"), QStringLiteral("经手人"), QStringLiteral("jsr"),
                                           {QStringLiteral("ygbm"), QStringLiteral("Tygbmcx"), PickerSlot::Result});
  add_header_widget(DBDateTimeEditEh1, QStringLiteral("录入日期"));
  add_header_widget(dxDBEdit3, QStringLiteral("编号"));
  add_header_widget(dxDBEdit2, QStringLiteral("说明"));
  shell::PickerField* project = add_picker(QStringLiteral("dxButtonEdit4"), QStringLiteral("项目"), QStringLiteral("project_bm"),
                                           {QStringLiteral("project"), QStringLiteral("Tprojectcx"), PickerSlot::Result});
  shell::PickerField* partner = add_picker(QStringLiteral("dxButtonEdit5"), QStringLiteral("往来单位"), QStringLiteral("dwbm"),
                                           {QStringLiteral("wldw"), QStringLiteral("Twldwbmcx"), PickerSlot::Partner});
  // kind_chosen takes a null dxButtonEdit1 as the sign that the window is unfinished, so these
  // members must be set before it is called below.
  dxButtonEdit1 = account->edit();
  dxButtonEdit2 = dept->edit();
  dxButtonEdit3 = handler->edit();
  dxButtonEdit4 = project->edit();
  dxButtonEdit5 = partner->edit();
  // The partner picker's answer is not left for another window.
  connect(partner, &shell::PickerField::chosen, this, [] {
    sel_dwbm.clear();
    sel_dwmc.clear();
  });
  // Sets the account label and the optional fields, which the call in the base constructor could
  // not reach. Naming the class fixes which version runs.
  Tfyzc::kind_chosen();
}

void Tfyzc::kind_chosen() {
  ItemDocWindow::kind_chosen();
  if (!dxButtonEdit1) return;  // still being built
  // Both kinds keep their account in the same field and column; only the wording changes, paying
  // for kind 21 and receiving otherwise.
  const bool expense = kind().djlx == 21;
  if (QLabel* l = label_of(dxButtonEdit1)) l->setText(expense ? QStringLiteral("付款账户") : QStringLiteral("收款账户"));
  // The project on expenses while projects are in use, the partner while the
  // setting allows it; both follow the switches at every show.
  const bool project = expense && sys_config.KG[12];
  // Unlike the project, the partner does not depend on the kind, so kind 22 can show it as well.
  const bool partner = sys_config.KG[13];
  // Field and label switch together, and a hidden field is also disabled. With KG[12] on and
  // KG[13] off, kind 21 shows the project alone and kind 22 shows neither.
  for (auto [field, on] : {std::pair{dxButtonEdit4, project}, std::pair{dxButtonEdit5, partner}}) {
    field->setVisible(on);
    field->setEnabled(on);
    if (QLabel* l = label_of(field)) l->setVisible(on);
  }
}

// The account alone decides. On leaving a new document, lines typed without an account do not
// bring up the question whether to save.
bool Tfyzc::has_content() const { return !dxButtonEdit1->text().isEmpty(); }

QWidget* Tfyzc::first_field() const { return dxButtonEdit1; }

void Tfyzc::on_close() {
  ItemDocWindow::on_close();
  // Both optional fields go back to hidden and disabled; kind_chosen turns on again those that the
  // kind and the switches call for.
  for (QWidget* f : {static_cast<QWidget*>(dxButtonEdit4), static_cast<QWidget*>(dxButtonEdit5)}) {
    f->hide();
    f->setEnabled(false);
    if (QLabel* l = label_of(f)) l->hide();
  }
}

// The values are the texts of the controls, so the print carries what the user sees in the pickers
// and not the codes in the header.
shell::PrintVars Tfyzc::print_vars() {
  return {{QStringLiteral("账户"), dxButtonEdit1->text()},
          {QStringLiteral("制单日期"), DBDateTimeEditEh1->text()},
          {QStringLiteral("单据编号"), dxDBEdit3->text()},
          {QStringLiteral("摘要"), dxDBEdit2->text()},
          {QStringLiteral("标题"), QString::fromUtf8(kind().print_title)},
          {QStringLiteral("单据经手人"), dxButtonEdit3->text()},
          {QStringLiteral("项目名称"), dxButtonEdit4->text()},
          {QStringLiteral("往来单位"), dxButtonEdit5->text()}};
}

// ---- Tyfys ----------------------------------------------------------------

Tyfys::Tyfys(QWidget* parent) : payments::ItemDocWindow(adjustment_specs(), payments::adjustment_kinds(), parent) {
  // There is no kind_chosen override here: the four kinds share the same fields, and the base
  // already changes title, items and line table.
  setObjectName(QStringLiteral("Tyfys"));
  shell::PickerField* partner = add_picker(QStringLiteral("dxButtonEdit1"), QStringLiteral("往来单位"), QStringLiteral("dwbm"),
                                           {QStringLiteral("wldw"), QStringLiteral("Twldwbmcx"), PickerSlot::Partner});
  shell::PickerField* dept = add_picker(QStringLiteral("dxButtonEdit2"), QStringLiteral("部门"), QStringLiteral("bmbm"),
                                        {QStringLiteral("bmbm"), QStringLiteral("Tbmbmcx"), PickerSlot::Result});
  shell::PickerField* handler = add_picker(QStringLiteral("dxButtonEdit3"), QStringLiteral("经手人"), QStringLiteral("jsr"),
                                           {QStringLiteral("ygbm"), QStringLiteral("Tygbmcx"), PickerSlot::Result});
  add_header_widget(DBDateTimeEditEh1, QStringLiteral("录入日期"));
  add_header_widget(dxDBEdit3, QStringLiteral("编号"));
  add_header_widget(dxDBEdit2, QStringLiteral("说明"));
  dxButtonEdit1 = partner->edit();
  dxButtonEdit2 = dept->edit();
  dxButtonEdit3 = handler->edit();
  SpeedButton1 = shell::make_button(this, QStringLiteral("SpeedButton1"), QStringLiteral("..."));
  SpeedButton1->setToolTip(QStringLiteral("往来单位详情"));
  SpeedButton1->setFixedWidth(32);
  header_layout()->addWidget(SpeedButton1, 0, 6, Qt::AlignLeft);
  connect(partner, &shell::PickerField::chosen, this, [] {
    sel_dwbm.clear();
    sel_dwmc.clear();
  });
  connect(SpeedButton1, &QPushButton::clicked, this, &Tyfys::SpeedButton1Click);
}

bool Tyfys::has_content() const { return !dxButtonEdit1->text().isEmpty(); }

QWidget* Tyfys::first_field() const { return dxButtonEdit1; }

// Passes the partner code from the header, not the text shown in the picker.
void Tyfys::SpeedButton1Click() { show_record(QStringLiteral("Twldwbm1"), header(QStringLiteral("dwbm")).toString()); }

shell::PrintVars Tyfys::print_vars() {
  return {{QStringLiteral("单位"), dxButtonEdit1->text()},
          {QStringLiteral("制单日期"), DBDateTimeEditEh1->text()},
          {QStringLiteral("单据编号"), dxDBEdit3->text()},
          {QStringLiteral("摘要"), dxDBEdit2->text()},
          {QStringLiteral("标题"), QString::fromUtf8(kind().print_title)},
          {QStringLiteral("单据经手人"), dxButtonEdit3->text()}};
}
