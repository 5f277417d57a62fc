#include "shell/login/widgets.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QValidator>

#include "platform/text/gbk.h"
#include "platform/ui/grid.h"

namespace shell {
namespace {

class GbkLengthValidator : public QValidator {
 public:
  GbkLengthValidator(int bytes, QObject* parent) : QValidator(parent), bytes_(bytes) {}
  State validate(QString& input, int&) const override {
    return text::gbk_length(input) <= bytes_ ? Acceptable : Invalid;
  }

 private:
  int bytes_;
};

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
  edit->setValidator(new GbkLengthValidator(bytes, edit));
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
  return b;
}

}  // namespace shell
