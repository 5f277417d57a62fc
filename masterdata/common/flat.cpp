#include "masterdata/common/flat.h"

#include "shell/print/print.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/db/datasetmodel.h"
#include "platform/db/values.h"
#include "platform/ui/grid.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/shared_state.h"

namespace masterdata {

namespace {
bool isEnter(QEvent* e) {
  if (e->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(e)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}
}  // namespace

// ---- list

FlatListBase::FlatListBase(const FlatFamily& family, QWidget* parent) : QDialog(parent), family_(family) {
  setWindowTitle(QString::fromUtf8(family.listCaption));
  resize(family.columns.size() > 3 ? 760 : 520, 420);
  dxDBGrid1 = new ui::Grid(this);
  dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
  QVector<db::DatasetModel::Column> columns;
  for (const FlatColumn& c : family.columns)
    columns.push_back({QString::fromLatin1(c.column), QString::fromUtf8(c.caption), false});
  auto* model = new db::DatasetModel(&ADOQuery1, dxDBGrid1);
  model->setColumns(columns);
  dxDBGrid1->setModel(model);
  dxDBGrid1->verticalHeader()->hide();
  dxDBGrid1->horizontalHeader()->setStretchLastSection(true);
  dxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  dxDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  dxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

  static const char* const captions[] = {"增加", "修改", "删除", "查询", "打印预览", "返回"};
  QPushButton** btns[] = {&BitBtn1, &BitBtn2, &BitBtn3, &BitBtn4, &BitBtn5, &BitBtn6};
  auto* buttons = new QHBoxLayout;
  for (int i = 0; i < 6; ++i) {
    *btns[i] = shell::make_button(this, QStringLiteral("BitBtn%1").arg(i + 1), QString::fromUtf8(captions[i]));
    buttons->addWidget(*btns[i]);
  }
  BitBtn4->setVisible(family.queryAndPrint);
  BitBtn5->setVisible(family.queryAndPrint);
  buttons->addStretch();
  body_ = new QHBoxLayout;
  body_->addWidget(dxDBGrid1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body_, 1);
  layout->addLayout(buttons);

  dxDBGrid1->installEventFilter(this);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { add_row(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { edit_row(); });
  connect(BitBtn3, &QPushButton::clicked, this, &FlatListBase::delete_row);
  connect(BitBtn4, &QPushButton::clicked, this, [this] { query_click(); });
  connect(BitBtn5, &QPushButton::clicked, this, [this] { print_click(); });
  connect(BitBtn6, &QPushButton::clicked, this, &QDialog::reject);
  connect(dxDBGrid1, &QAbstractItemView::doubleClicked, this, [this] { edit_row(); });
}

void FlatListBase::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void FlatListBase::hideEvent(QHideEvent* e) {
  QDialog::hideEvent(e);
  if (!e->spontaneous()) ADOQuery1.clear();
}

bool FlatListBase::eventFilter(QObject* o, QEvent* e) {
  if (o == dxDBGrid1 && isEnter(e)) {
    edit_row();
    return true;
  }
  return QDialog::eventFilter(o, e);
}

void FlatListBase::FormShow() {
  open_query(QString::fromUtf8(family_.select));
  dxDBGrid1->setFocus();
}

void FlatListBase::open_query(const QString& sql, const QVariantList& values) {
  try {
    ADOQuery1.load(account_db(), sql, values);
  } catch (const db::DbError&) {
    ADOQuery1.clear();
  }
  ADOQuery1.setUpdateTable(QString::fromLatin1(family_.table), {QString::fromLatin1(family_.codeColumn)});
  if (ADOQuery1.rowCount() > 0) select_row(0);
}

int FlatListBase::current_row() const {
  const QModelIndex i = dxDBGrid1->currentIndex();
  if (i.isValid() && i.row() < ADOQuery1.rowCount()) return i.row();
  return ADOQuery1.rowCount() > 0 ? 0 : -1;
}

void FlatListBase::select_row(int row) {
  if (row < 0 || row >= ADOQuery1.rowCount()) return;
  dxDBGrid1->setCurrentIndex(dxDBGrid1->model()->index(row, 0));
  dxDBGrid1->selectRow(row);
}

void FlatListBase::write_changes() {
  db::Connection& c = account_db();
  db::Transaction t(c);
  ADOQuery1.applyUpdates(c);
  t.commit();
  ADOQuery1.acceptUpdates();
}

void FlatListBase::cancel_changes() {
  const int row = current_row();
  ADOQuery1.cancelUpdates();
  select_row(qMin(row, ADOQuery1.rowCount() - 1));
}

void FlatListBase::showEdit(int mode) {
  open_mode = mode;
  FlatEditBase* e = edit_window();
  e->set_list(this);
  e->exec();
}

void FlatListBase::add_row() {
  select_row(ADOQuery1.appendRow());
  showEdit(1);
}

void FlatListBase::edit_row() {
  if (ADOQuery1.rowCount() == 0) return;
  showEdit(2);
}

void FlatListBase::delete_row() {
  const int row = current_row();
  if (row < 0) return;
  if (!ask_confirm(QStringLiteral("确认要删除？   "))) return;
  db::Connection& c = account_db();
  const QString code = ADOQuery1.text(row, QString::fromLatin1(family_.codeColumn));
  bool done = false;
  try {
    db::Transaction t(c);
    if (!code_in_use(c, family_.kind, code)) {
      ADOQuery1.deleteRow(row);
      ADOQuery1.applyUpdates(c);
      t.commit();
      done = true;
    }
  } catch (const db::DbError&) {
    done = false;
  }
  if (!done) {
    ADOQuery1.cancelUpdates();
    select_row(row);
    show_info(kUsedCannotDelete);
    return;
  }
  ADOQuery1.acceptUpdates();
  select_row(qMin(row, ADOQuery1.rowCount() - 1));
}

// ---- edit window

FlatEditBase::FlatEditBase(const FlatFamily& family, QWidget* parent) : QDialog(parent), family_(family) {
  setWindowTitle(QString::fromUtf8(family.editCaption));
  auto* grid = new QGridLayout;
  int line = 0;
  for (const FlatField& f : family.fields) {
    QWidget* box = nullptr;
    if (f.kind == FlatField::Check) {
      box = new QCheckBox(QString::fromUtf8(f.caption), this);
      grid->addWidget(box, line, 1);
    } else {
      if (f.kind == FlatField::Date) {
        auto* d = new QDateEdit(this);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        box = d;
      } else {
        auto* e = new QLineEdit(this);
        if (f.bytes > 0) shell::limit_gbk_bytes(e, f.bytes);
        box = e;
      }
      grid->addWidget(new QLabel(QString::fromUtf8(f.caption) + QStringLiteral("："), this), line, 0);
      grid->addWidget(box, line, 1);
    }
    box->setObjectName(QString::fromLatin1(f.objectName));
    box->installEventFilter(this);
    boxes_ << box;
    ++line;
  }
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("增加"));
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("确定"));
  BitBtn3 = shell::make_button(this, QStringLiteral("BitBtn3"), QStringLiteral("取消"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  buttons->addWidget(BitBtn3);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  resize(400, 60 + 32 * line);

  connect(BitBtn1, &QPushButton::clicked, this, &FlatEditBase::addClick);
  connect(BitBtn2, &QPushButton::clicked, this, &FlatEditBase::okClick);
  connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* FlatEditBase::field(const QString& column) const {
  for (int i = 0; i < family_.fields.size(); ++i)
    if (column.compare(QLatin1String(family_.fields[i].column), Qt::CaseInsensitive) == 0) return boxes_[i];
  return nullptr;
}

void FlatEditBase::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

bool FlatEditBase::eventFilter(QObject* o, QEvent* e) {
  if (isEnter(e)) {
    const int i = boxes_.indexOf(static_cast<QWidget*>(o));
    if (i >= 0) {
      if (i + 1 < boxes_.size()) boxes_[i + 1]->setFocus();
      else BitBtn1->setFocus();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

void FlatEditBase::FormShow() {
  mode_ = open_mode;
  fill();
}

void FlatEditBase::fill() {
  row_ = list_ ? list_->current_row() : -1;
  loadedCode_ = mode_ == 2 && row_ >= 0 ? list_->ADOQuery1.text(row_, QString::fromLatin1(family_.codeColumn))
                                        : QString();
  for (int i = 0; i < family_.fields.size(); ++i) {
    const QVariant v = row_ >= 0 ? list_->ADOQuery1.value(row_, QString::fromLatin1(family_.fields[i].column))
                                 : QVariant();
    switch (family_.fields[i].kind) {
      case FlatField::Text:
        static_cast<QLineEdit*>(boxes_[i])->setText(v.toString());
        break;
      case FlatField::Date: {
        const QDate d = db::to_date(v);
        static_cast<QDateEdit*>(boxes_[i])->setDate(d.isValid() ? d : login_date.date());
        break;
      }
      case FlatField::Check:
        static_cast<QCheckBox*>(boxes_[i])->setChecked(db::to_flag(v));
        break;
    }
  }
  boxes_.first()->setFocus();
}

QVariant FlatEditBase::boxValue(int i) const {
  switch (family_.fields[i].kind) {
    case FlatField::Text: {
      const QString t = static_cast<QLineEdit*>(boxes_[i])->text();
      return i == 0 ? QVariant(t.trimmed()) : QVariant(t);
    }
    case FlatField::Date:
      return db::date_text(static_cast<QDateEdit*>(boxes_[i])->date());
    case FlatField::Check:
      return static_cast<QCheckBox*>(boxes_[i])->isChecked() ? 1 : 0;
  }
  return {};
}

bool FlatEditBase::isNewRow() const {
  return list_ && row_ >= 0 && list_->ADOQuery1.state(row_) == db::RowState::Inserted;
}

bool FlatEditBase::changed() const {
  if (!list_ || row_ < 0) return false;
  for (int i = 0; i < family_.fields.size(); ++i) {
    const QVariant stored = list_->ADOQuery1.value(row_, QString::fromLatin1(family_.fields[i].column));
    const QVariant now = boxValue(i);
    switch (family_.fields[i].kind) {
      case FlatField::Text:
        if (now.toString() != stored.toString()) return true;
        break;
      case FlatField::Date:
        if (!stored.isNull() && db::to_date(stored) != db::to_date(now)) return true;
        break;
      case FlatField::Check:
        if (now.toInt() != (db::to_flag(stored) ? 1 : 0)) return true;
        break;
    }
  }
  return false;
}

bool FlatEditBase::savedata() {
  if (!list_ || row_ < 0) return false;
  const QString code = boxValue(0).toString();
  if (code.isEmpty()) {
    show_info(QStringLiteral("请输入编码。   "));
    boxes_[0]->setFocus();
    return false;
  }
  db::Connection& c = account_db();
  const QString table = QString::fromLatin1(family_.table);
  const QString codeColumn = QString::fromLatin1(family_.codeColumn);
  try {
    const bool taken =
        mode_ == 1 ? !c.scalar(QStringLiteral("select 1 from %1 where %2=? limit 1").arg(table, codeColumn), {code})
                          .isNull()
                   : !c.scalar(QStringLiteral("select 1 from %1 where %2=? and %2<>? limit 1").arg(table, codeColumn),
                               {code, loadedCode_})
                          .isNull();
    if (taken) {
      show_info(QStringLiteral("编码重复,请重新输入。  "));
      boxes_[0]->setFocus();
      return false;
    }
  } catch (const db::DbError& e) {
    show_message(e.message(), true);
    return false;
  }
  const int nameIndex = 1;
  if (boxValue(nameIndex).toString().trimmed().isEmpty()) {
    show_info(QString::fromUtf8(family_.nameMessage));
    boxes_[nameIndex]->setFocus();
    return false;
  }
  try {
    // Documents that name the old code would lose their record.
    if (mode_ == 2 && !isNewRow() && code != loadedCode_ && code_in_use(c, family_.kind, loadedCode_)) {
      show_info(kUsedCannotChangeCode);
      boxes_[0]->setFocus();
      return false;
    }
  } catch (const db::DbError& e) {
    show_message(e.message(), true);
    return false;
  }
  for (int i = 0; i < family_.fields.size(); ++i)
    list_->ADOQuery1.setValue(row_, QString::fromLatin1(family_.fields[i].column), boxValue(i));
  try {
    list_->write_changes();
  } catch (const db::DbError& e) {
    show_message(e.message(), true);
    return false;
  }
  loadedCode_ = code;
  return true;
}

void FlatEditBase::okClick() {
  if ((isNewRow() || changed()) && !savedata()) return;
  accept();
}

void FlatEditBase::addClick() {
  if ((isNewRow() || changed()) && !savedata()) return;
  mode_ = 1;
  list_->select_row(list_->ADOQuery1.appendRow());
  fill();
}

void FlatEditBase::done(int r) {
  // Nothing unsaved survives the window: a blank row added goes again.
  if (list_) list_->cancel_changes();
  QDialog::done(r);
}

void FlatListBase::print_click() {
  if (!family_.printKey || ADOQuery1.rowCount() == 0) return;
  shell::print_rows(ADOQuery1, QString::fromLatin1(family_.printKey), {}, QStringLiteral("-100"),
                    {.view = dxDBGrid1});
}

}  // namespace masterdata
