#include "shell/login/widgets.h"

#include <QHeaderView>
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

}  // namespace

void limit_gbk_bytes(QLineEdit* edit, int bytes) {
  edit->setValidator(new GbkLengthValidator(bytes, edit));
}

void make_password_field(QLineEdit* edit) {
  edit->setEchoMode(QLineEdit::Password);
  // The style's own mask character differs between styles; this one does not.
  edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

QTableView* make_list_view(QWidget* parent, const QString& name, db::Dataset* ds,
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
  return b;
}

}  // namespace shell
