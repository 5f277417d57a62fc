/*
 * Builds the dialog that collects search conditions for saved documents, and the SQL that lists
 * the matching headers. The constructor lays out the fields and links them by Enter; shown()
 * resets them for a new search, and add_conditions() turns their contents into a ConditionSet.
 * doc_header_statement() then renders such a set against prindx under the alias p, so the field
 * names used in add_conditions() have to be prindx columns. The project switch sys_config.KG[12]
 * is read both when showing and when collecting.
 */
#include "views/doc_conditions.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/dateedit.h"
#include "shell/dm1.h"
#include "shell/frame/picker_field.h"
#include "shell/login/widgets.h"
#include "shell/mainform.h"
#include "shell/shared_state.h"

namespace {

// Serves as the first entry of ComboBox1 and as the text that add_conditions() takes for "no maker
// condition", so both must go on using this one constant.
const QString kAll = QStringLiteral("全部");

ui::ButtonEdit* name_box(QWidget* parent, const QString& name) {
  auto* e = new ui::ButtonEdit(parent);
  e->setObjectName(name);
  return e;
}

// Every header column, with the names of partner, department and handler
// looked up per row: a list sorted by a header column reads its first screen
// before any name is looked up.
const QString kStatement = QStringLiteral(
    "select p.*,(select w.dwmc from wldwbm w where w.dwbm=p.dwbm) as dwmc,"
    "(select b.bmmc from bmbm b where b.bmbm=p.bmbm) as bmmc,"
    "(select y.ygmc from ygbm y where y.ygbm=p.jsr) as jsrxm from prindx p");

}  // namespace

Tywdjcx1::Tywdjcx1(const QString& name, const QString& caption, int draft, QWidget* parent)
    : QueryConditionsBase({{"djbh", "单据编号：", "Edit1", 20, false, true, 7}, {"zy", "摘要：", "Edit2", 60, false, true, 8}},
                          parent),
      draft_(draft) {
  setObjectName(name);
  setWindowTitle(caption);
  Edit1 = box(0);
  Edit2 = box(1);
  dxDateEdit1 = new ui::DateEdit(this);
  dxDateEdit1->setObjectName(QStringLiteral("dxDateEdit1"));
  dxDateEdit2 = new ui::DateEdit(this);
  dxDateEdit2->setObjectName(QStringLiteral("dxDateEdit2"));
  cxButtonEdit1 = name_box(this, QStringLiteral("cxButtonEdit1"));
  cxButtonEdit2 = name_box(this, QStringLiteral("cxButtonEdit2"));
  cxButtonEdit3 = name_box(this, QStringLiteral("cxButtonEdit3"));
  cxButtonEdit4 = name_box(this, QStringLiteral("cxButtonEdit4"));
  cxButtonEdit5 = name_box(this, QStringLiteral("cxButtonEdit5"));
  cxButtonEdit6 = name_box(this, QStringLiteral("cxButtonEdit6"));
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setEditable(true);
  Label10 = new QLabel(QStringLiteral("项目："), this);
  Label10->setObjectName(QStringLiteral("Label10"));

  QGridLayout* g = fields();
  // Rows 7 and 8 are left out here because the two text boxes handed to the base class carry those
  // numbers; row 9, the project, is added separately since its label is kept in Label10 to be
  // hidden along with the field.
  const struct {
    int row;
    const char* caption;
    QWidget* w;
  } rows[] = {{0, "开始日期：", dxDateEdit1},   {1, "结束日期：", dxDateEdit2}, {2, "往来单位：", cxButtonEdit1},
              {3, "收货仓库：", cxButtonEdit2}, {4, "部门：", cxButtonEdit3},   {5, "经手人：", cxButtonEdit4},
              {6, "付款账户：", cxButtonEdit5}, {10, "制单人：", ComboBox1}};
  for (const auto& r : rows) {
    g->addWidget(new QLabel(QString::fromUtf8(r.caption), this), r.row, 0);
    g->addWidget(r.w, r.row, 1);
  }
  g->addWidget(Label10, 9, 0);
  g->addWidget(cxButtonEdit6, 9, 1);
  resize(380, 440);

  partner = new shell::PickerField(cxButtonEdit1, {QStringLiteral("wldw"), QStringLiteral("Twldwbmcx"), shell::PickerSlot::Partner}, this);
  warehouse = new shell::PickerField(cxButtonEdit2, {QStringLiteral("ckbm"), QStringLiteral("Tckbmcx"), shell::PickerSlot::Warehouse}, this);
  department = new shell::PickerField(cxButtonEdit3, {QStringLiteral("bmbm"), QStringLiteral("Tbmbmcx")}, this);
  handler = new shell::PickerField(cxButtonEdit4, {QStringLiteral("ygbm"), QStringLiteral("Tygbmcx")}, this);
  account = new shell::PickerField(cxButtonEdit5, {QStringLiteral("xjyhbm"), QStringLiteral("Txjyhbmcx")}, this);
  project = new shell::PickerField(cxButtonEdit6, {QStringLiteral("project"), QStringLiteral("Tprojectcx")}, this);
  // Enter does not follow the rows on screen: partner, department, warehouse, handler, Edit1, then
  // through enter_next() the account, Edit2 and BitBtn1. A change to one link has to keep the
  // chain joined with enter_next().
  partner->next_focus = [this] { return cxButtonEdit3; };
  department->next_focus = [this] { return cxButtonEdit2; };
  warehouse->next_focus = [this] { return cxButtonEdit4; };
  handler->next_focus = [this] { return Edit1; };
  account->next_focus = [this] { return Edit2; };
  project->next_focus = [this] { return BitBtn1; };
  dxDateEdit1->installEventFilter(this);
  dxDateEdit2->installEventFilter(this);
}

// Starts a new search by emptying the pickers and text boxes and reading the maker names again, so
// names added since the last showing turn up. The default period counts from the login date: a
// login date of 31 March gives 1 March to 31 March.
void Tywdjcx1::shown() {
  for (shell::PickerField* f : {partner, warehouse, department, handler, account, project}) f->clear();
  result1.clear();
  result2.clear();
  // The period is kept between showings; the first showing takes the last 30 days.
  const QDate today = login_date.date();
  if (dxDateEdit1->isEmpty()) dxDateEdit1->setDate(today.addDays(-30));
  if (dxDateEdit2->isEmpty()) dxDateEdit2->setDate(today);
  const bool projects = sys_config.KG[12];
  Label10->setVisible(projects);
  cxButtonEdit6->setVisible(projects);
  cxButtonEdit6->setEnabled(projects);
  ComboBox1->clear();
  ComboBox1->addItem(kAll);
  try {
    // A database error here is not reported: the box keeps kAll and whatever names were read
    // before it, and since it is editable a name can still be typed.
    db::Query q = account_db().run(QStringLiteral("select name from czyxx order by id"));
    while (q.next()) ComboBox1->addItem(q.value(0).toString());
  } catch (const db::DbError&) {
  }
  ComboBox1->setCurrentIndex(0);
  dxDateEdit1->setFocus();
}

// Box 0 is Edit1 and goes to the account field; the other box, Edit2, ends the chain at BitBtn1.
QWidget* Tywdjcx1::enter_next(int box) { return box == 0 ? static_cast<QWidget*>(cxButtonEdit5) : BitBtn1; }

// Gives the two date fields the same Enter behaviour: start date to end date, end date to BitBtn1.
// Returning true stops the key there, so neither the date field nor the base class handles it as
// well.
bool Tywdjcx1::eventFilter(QObject* o, QEvent* e) {
  if ((o == dxDateEdit1 || o == dxDateEdit2) && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (o == dxDateEdit1) dxDateEdit2->setFocus();
      else BitBtn1->setFocus();
      return true;
    }
  }
  return QueryConditionsBase::eventFilter(o, e);
}

void Tywdjcx1::add_conditions(shell::ConditionSet& set) {
  using shell::Match;
  // The end date takes the whole day, whatever time a document carries.
  if (dxDateEdit1->date().isValid()) set.add(QStringLiteral("rq"), Match::AtLeast, db::date_text(dxDateEdit1->date()));
  // An end date of 5 March becomes rq below 6 March, so a document stamped 5 March 17:30 is still
  // listed.
  if (dxDateEdit2->date().isValid())
    set.add(QStringLiteral("rq"), Match::Below, db::date_text(dxDateEdit2->date().addDays(1)));
  // Held codes are the records' own codes: compared as stored.
  set.add(QStringLiteral("dwbm"), Match::Exact, partner->code());
  set.add(QStringLiteral("ckbm"), Match::Exact, warehouse->code());
  // Matched by its beginning, unlike the codes around it, so department 01 also takes in 0102.
  set.add(QStringLiteral("bmbm"), Match::StartsWith, department->code());
  set.add(QStringLiteral("jsr"), Match::Exact, handler->code());
  set.add(QStringLiteral("xjyhbm"), Match::Exact, account->code());
  if (sys_config.KG[12]) set.add(QStringLiteral("project_bm"), Match::Contains, project->code());
  // Added without a test, so a list shows documents of a single draft value; the public
  // constructor passes 0, derived dialogs their own.
  set.add(QStringLiteral("draft"), Match::Exact, draft_);
  const QString by = ComboBox1->currentText().trimmed();
  if (by != kAll) set.add(QStringLiteral("zdr"), Match::Contains, by);
}

namespace views {

// Prefixes each condition's field with p., the alias of the header table in kStatement. A field
// used twice, such as rq for both ends of the period, maps to the same column. values is
// overwritten, not extended, and its order has to stay that of the placeholders in the returned
// text.
QString doc_header_statement(const shell::ConditionSet& conditions, QVariantList& values) {
  QHash<QString, QString> cols;
  for (const shell::Condition& c : conditions.items()) cols.insert(c.field, QStringLiteral("p.") + c.field);
  const shell::SqlCondition w = shell::render_sql(account_db(), conditions, cols);
  values = w.values;
  return kStatement + w.where();
}

}  // namespace views
