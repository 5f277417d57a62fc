#include "shell/login/widgets.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "platform/ui/commit.h"
#include "platform/ui/grid.h"
#include "platform/ui/validators.h"
#include "schema/schema.h"
#include "shell/engine/master_uses.h"

namespace shell {
namespace {

// Enter on a focused button presses it, as Space does: a keyboard user who
// reached a button by Tab runs it with the key that runs everything else.
class EnterPresses : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || k->modifiers() != Qt::NoModifier) return false;
    auto* b = static_cast<QPushButton*>(o);
    if (b->isEnabled()) b->click();
    return true;
  }
};

QObject* enter_presses() {
  static QObject* filter = new EnterPresses(QCoreApplication::instance());
  return filter;
}

}  // namespace

void limit_gbk_bytes(QLineEdit* edit, int bytes) {
  edit->setValidator(new ui::GbkLengthValidator(bytes, edit));
}

void limit_to_column(QLineEdit* edit, const QString& table, const QString& column) {
  const schema::ColumnType t = schema::column_type(table, column);
  if (t.kind == schema::ColumnType::Text) limit_gbk_bytes(edit, t.width);
}

void limit_text_cells(ui::Grid* grid, const QString& table) {
  const QHash<QString, schema::ColumnType>& columns = schema::table_columns(table);
  for (int c = 0; c < grid->model()->columnCount(); ++c) {
    const QString field = grid->columnField(c).toLower();
    const auto it = columns.constFind(field);
    if (it == columns.constEnd() || it->kind != schema::ColumnType::Text) continue;
    // A code cell takes a code, a name or its initials to look up: the code
    // found is what is saved.
    bool code = false;
    for (const Use& u : uses())
      if (table.compare(QLatin1String(u.table), Qt::CaseInsensitive) == 0 && field == QLatin1String(u.column))
        code = true;
    grid->setTextLimit(field, code ? 0 : it->width);
  }
}

void make_password_field(QLineEdit* edit) {
  edit->setEchoMode(QLineEdit::Password);
  // The style's own mask character differs between styles; this one does not.
  edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

ui::Grid* make_list_view(QWidget* parent, const QString& name, db::Dataset* ds,
                           const QVector<db::DatasetModel::Column>& columns) {
  auto* view = new ui::Grid(parent);
  view->setObjectName(name);
  auto* model = new db::DatasetModel(ds, view);
  model->setColumns(columns);
  view->setModel(model);
  view->verticalHeader()->hide();
  view->horizontalHeader()->setStretchLastSection(true);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return view;
}

QPushButton* make_button(QWidget* parent, const QString& name, const QString& caption,
                         bool isDefault) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setDefault(isDefault);
  b->setAutoDefault(isDefault);
  b->installEventFilter(enter_presses());
  // What the button does reads the boxes as they show (its Alt key leaves
  // the focus where it is).
  ui::commit_before_actions();
  return b;
}

}  // namespace shell
