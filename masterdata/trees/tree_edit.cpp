/*
 * Runs the modal window that adds or changes one row of a code tree, working directly on the
 * dataset of the list that opened it. Each showing copies open_mode and calls data_init, which
 * fills the fields and, when adding, first appends a pending row to that dataset. savedata checks
 * the input, writes the row in one transaction and then accepts the pending changes; the confirm,
 * add and step buttons are built on it. set_list has to come before the window is shown, because
 * without a list nothing is loaded or written.
 */
#include "masterdata/trees/tree_edit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "masterdata/common/counter.h"
#include "masterdata/trees/tree_list.h"
#include "platform/db/values.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/engine/pinyin.h"
#include "shell/login/widgets.h"
#include "shell/shared_state.h"

namespace masterdata {

namespace {
QLineEdit* lineEdit(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  return e;
}
}  // namespace

// Only a reference to the family is kept, so the family must outlive the window.
TreeEditBase::TreeEditBase(const TreeFamily& family, QWidget* parent) : QDialog(parent), family_(family) {
  setWindowTitle(QString::fromUtf8(family.editCaption));
  Edit1 = lineEdit(this, "Edit1");
  Edit1->setReadOnly(true);
  Edit1->setFocusPolicy(Qt::NoFocus);
  Label4 = new QLabel(QStringLiteral("----"), this);
  Label4->setObjectName(QStringLiteral("Label4"));
  Edit2 = lineEdit(this, "Edit2");
  DBEdit1 = lineEdit(this, "DBEdit1");
  // The limit counts GBK bytes, not characters: a Chinese character takes two, so 30 of them fill
  // the 60.
  shell::limit_gbk_bytes(DBEdit1, 60);
  DBEdit2 = lineEdit(this, "DBEdit2");
  shell::limit_gbk_bytes(DBEdit2, 200);
  DBEdit3 = lineEdit(this, "DBEdit3");
  shell::limit_gbk_bytes(DBEdit3, 200);

  auto* code = new QHBoxLayout;
  code->addWidget(Edit1, 2);
  code->addWidget(Label4);
  code->addWidget(Edit2, 1);
  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(QString::fromUtf8(family.codeCaption) + QStringLiteral("："), this), 0, 0);
  fields->addLayout(code, 0, 1);
  fields->addWidget(new QLabel(QString::fromUtf8(family.nameCaption) + QStringLiteral("："), this), 1, 0);
  fields->addWidget(DBEdit1, 1, 1);
  fields->addWidget(new QLabel(QStringLiteral("备注："), this), 2, 0);
  fields->addWidget(DBEdit2, 2, 1);
  auto* pinyinLabel = new QLabel(QStringLiteral("拼音编码："), this);
  fields->addWidget(pinyinLabel, 3, 0);
  fields->addWidget(DBEdit3, 3, 1);
  // The pinyin field is created for each family and merely hidden without markers, so other
  // methods can use DBEdit3 without a null check.
  pinyinLabel->setVisible(family.markers);
  DBEdit3->setVisible(family.markers);

  static const char* const captions[] = {"前一个", "后一个", "新增", "确认", "取消"};
  QPushButton** btns[] = {&BitBtn1, &BitBtn2, &BitBtn3, &BitBtn4, &BitBtn5};
  auto* buttons = new QHBoxLayout;
  for (int i = 0; i < 5; ++i) {
    *btns[i] = shell::make_button(this, QStringLiteral("BitBtn%1").arg(i + 1), QString::fromUtf8(captions[i]));
    buttons->addWidget(*btns[i]);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  resize(460, 200);

  // Only the fields that can take typing are watched; Edit1 never gets the focus.
  for (QLineEdit* e : {Edit2, DBEdit1, DBEdit2, DBEdit3}) e->installEventFilter(this);
  connect(BitBtn1, &QPushButton::clicked, this, &TreeEditBase::previousClick);
  connect(BitBtn2, &QPushButton::clicked, this, &TreeEditBase::nextClick);
  connect(BitBtn3, &QPushButton::clicked, this, &TreeEditBase::addClick);
  connect(BitBtn4, &QPushButton::clicked, this, &TreeEditBase::okClick);
  connect(BitBtn5, &QPushButton::clicked, this, &TreeEditBase::cancelClick);
  if (family.markers)
    connect(DBEdit1, &QLineEdit::textChanged, this, [this](const QString& name) {
      // Typing in the name rebuilds the pinyin each time, replacing one edited by hand. loading_
      // keeps data_init's own setText from doing the same.
      if (!loading_) DBEdit3->setText(get_pinyin(name, kPinyinKeepOther, 255));
    });
}

void TreeEditBase::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A spontaneous show comes from the window system, for instance on restoring a minimized window.
  // Running FormShow then would discard typed text and, in an add mode, append a second row.
  if (!e->spontaneous()) FormShow();
}

// The mode is copied because addClick and move change mode_ while the window stays open.
void TreeEditBase::FormShow() {
  mode_ = open_mode;
  data_init();
}

// Enter walks from code to name to remark and then to the add button, passing over the pinyin,
// which follows the name. Returning true keeps the key from the dialog, where it could press a
// default button.
bool TreeEditBase::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (o == Edit2) DBEdit1->setFocus();
      else if (o == DBEdit1) DBEdit2->setFocus();
      else if (o == DBEdit2 || o == DBEdit3) BitBtn3->setFocus();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

// Splits by the current w_ and mode_, so data_init sets the width before calling it.
tree::SplitCode TreeEditBase::seperate_item(const QString& code) const {
  return tree::split_code(code, w_, static_cast<tree::Mode>(mode_));
}

// A database error gives the same answer as rows below, so data_init then leaves the code locked.
bool TreeEditBase::f_dqxx(const QString& code) {
  try {
    return !tree::rows_below(account_db(), QString::fromLatin1(family_.table),
                             QString::fromLatin1(family_.codeColumn), code);
  } catch (const db::DbError&) {
    return false;
  }
}

void TreeEditBase::appendrecord(const QString& parent) {
  db::Dataset& ds = list_->ADOQuery1;
  QString id;
  if (family_.counter) {
    // The number is taken now, saved or not: a row never saved leaves a gap.
    try {
      id = tree::id_text(advance_counter(account_db(), QString::fromLatin1(family_.counter)), w_);
    } catch (const db::DbError&) {
    }
  }
  row_ = ds.appendRow();
  if (family_.counter) {
    ds.setValue(row_, QStringLiteral("id"), id);
    ds.setValue(row_, QStringLiteral("parent"), parent);
  } else {
    // Without a counter the id stays unset here; savedata reads it back once the database has
    // assigned it.
    ds.setValue(row_, QStringLiteral("parent"), parent.toLongLong());
  }
  // Redrawing also makes the pending row the list's current one.
  list_->refresh_tree(row_);
}

void TreeEditBase::data_init() {
  if (!list_) return;
  db::Dataset& ds = list_->ADOQuery1;
  w_ = family_.width();
  // One level's width is the most that can be typed; the lower bound of 1 keeps the field usable
  // if the setting is 0.
  Edit2->setMaxLength(qMax(w_, 1));
  const QString codeColumn = QString::fromLatin1(family_.codeColumn);
  // The current row is read before appendrecord, which moves the focus to the new row.
  const int cur = list_->current_row();
  QString reference;
  // A parent of -1 marks a top row. It stays when the list has no current row, so the first row of
  // an empty table becomes a top row.
  QString parentValue = QStringLiteral("-1");
  // A sibling takes over the current row's parent, while a child takes the current row's id as its
  // parent.
  if (mode_ == tree::AddSibling) {
    if (cur >= 0 && !ds.value(cur, QStringLiteral("parent")).isNull()) {
      parentValue = ds.value(cur, QStringLiteral("parent")).toString().trimmed();
      reference = ds.text(cur, codeColumn).trimmed();
    }
  } else if (cur >= 0) {
    parentValue = ds.value(cur, QStringLiteral("id")).toString().trimmed();
    reference = ds.text(cur, codeColumn).trimmed();
  }
  const tree::SplitCode split = seperate_item(reference);
  parentPart_ = split.parentPart;
  // Kept as the baseline: savedata and move compare Edit2 with it to see whether the code was
  // touched.
  loadedItem_ = split.item;
  if (mode_ == tree::Edit) {
    row_ = cur;
    // Rows below carry this code as the start of their own, so it can be edited only while there
    // are none.
    Edit2->setEnabled(cur >= 0 && f_dqxx(reference));
  } else {
    appendrecord(parentValue);
    Edit2->setEnabled(true);
  }
  Edit1->setText(parentPart_);
  Edit2->setText(loadedItem_);
  const bool edit = mode_ == tree::Edit && row_ >= 0;
  // The stored pinyin code stays as it is until the name is changed.
  loading_ = true;
  DBEdit1->setText(edit ? ds.text(row_, QString::fromLatin1(family_.nameColumn)) : QString());
  DBEdit2->setText(edit ? ds.text(row_, QStringLiteral("bz")) : QString());
  DBEdit3->setText(edit && family_.markers ? ds.text(row_, QStringLiteral("pybm")) : QString());
  loading_ = false;
  Edit1->setVisible(!parentPart_.isEmpty());
  Label4->setVisible(!parentPart_.isEmpty());
  if (Edit2->isEnabled()) Edit2->setFocus();
  else DBEdit1->setFocus();
}

bool TreeEditBase::isNewRow() const {
  return list_ && row_ >= 0 && list_->ADOQuery1.state(row_) == db::RowState::Inserted;
}

// Leaves out the code, which callers compare with loadedItem_ themselves.
bool TreeEditBase::changed() const {
  if (!list_ || row_ < 0) return false;
  const db::Dataset& ds = list_->ADOQuery1;
  return DBEdit1->text() != ds.text(row_, QString::fromLatin1(family_.nameColumn)) ||
         DBEdit2->text() != ds.text(row_, QStringLiteral("bz")) ||
         (family_.markers && DBEdit3->text() != ds.text(row_, QStringLiteral("pybm")));
}

bool TreeEditBase::savedata() {
  if (!list_ || row_ < 0) return true;
  const bool isNew = isNewRow();
  // An untouched existing row needs no write. A new row always goes through the checks, even if
  // nothing was typed.
  if (!isNew && Edit2->text() == loadedItem_ && !changed()) return true;
  const QString item = Edit2->text().trimmed();
  // The full code is the parent's part followed by the own item: "01" and "02" give "0102".
  const QString code = parentPart_ + item;
  const QString loadedCode = parentPart_ + loadedItem_;
  if (!tree::item_width_ok(item, w_)) {
    show_info(tree::width_message(w_));
    Edit2->setFocus();
    return false;
  }
  if (DBEdit1->text().trimmed().isEmpty()) {
    show_info(QStringLiteral("请输入名称    "));
    DBEdit1->setFocus();
    return false;
  }
  db::Connection& c = account_db();
  const QString table = QString::fromLatin1(family_.table);
  const QString codeColumn = QString::fromLatin1(family_.codeColumn);
  try {
    // An existing row passes its loaded code along, so that keeping its code does not count as a
    // duplicate.
    if (tree::code_taken(c, table, codeColumn, code, isNew ? QString() : loadedCode)) {
      show_info(QStringLiteral("编码已经被使用   "));
      Edit2->setFocus();
      return false;
    }
    // A category that records are filed under is not changed, nor given a
    // child (for a new row the code as loaded is the parent's). A new top
    // row has no parent to ask about.
    if (family_.filedIn && !loadedCode.isEmpty() &&
        !c.scalar(QStringLiteral("select 1 from %1 where fl=? limit 1").arg(QLatin1String(family_.filedIn)),
                  {loadedCode})
             .isNull()) {
      show_info(QStringLiteral("该分类已经被商品使用,不能修改"));
      return false;
    }
  } catch (const db::DbError& e) {
    show_message(e.message(), true);
    return false;
  }

  db::Dataset& ds = list_->ADOQuery1;
  bool used = false;
  try {
    db::Transaction t(c);
    // Rows that name the old code, or rows below it, would lose their record.
    // Read under the lock the write holds, so a use written meanwhile counts.
    if (!isNew && code != loadedCode) {
      lock_uses(c, family_.kind);
      used = code_in_use(c, family_.kind, loadedCode) || tree::rows_below(c, table, codeColumn, loadedCode);
    }
    if (!used) {
      ds.setValue(row_, codeColumn, code);
      ds.setValue(row_, QString::fromLatin1(family_.nameColumn), DBEdit1->text());
      ds.setValue(row_, QStringLiteral("bz"), DBEdit2->text());
      if (family_.markers) ds.setValue(row_, QStringLiteral("pybm"), DBEdit3->text());
      ds.applyUpdates(c);
      // The id the database assigned is looked up by code, which the check above found unused. The
      // tree needs it as the node's key, and later children store it as their parent.
      if (!family_.counter && isNew)
        ds.setValue(row_, QStringLiteral("id"),
                    c.scalar(QStringLiteral("select id from %1 where %2=?").arg(table, codeColumn), {code}));
      if (family_.markers) {
        // A top row has level 1, others their parent's level plus one: under a parent with leval 2
        // the row gets 3.
        int level = 1;
        if (!parentPart_.isEmpty()) {
          level = int(db::to_int64(c.scalar(
                      QStringLiteral("select leval from %1 where %2=?").arg(table, codeColumn), {parentPart_}))) +
                  1;
          // A sonnum of -1 marks a row with children and 0 one without; the list's delete_row sets
          // it back to 0 with the last child.
          c.exec(QStringLiteral("update %1 set sonnum=-1 where %2=?").arg(table, codeColumn), {parentPart_});
        }
        // Only a new row gets sonnum 0, since an existing one may have children and must keep its
        // mark.
        if (isNew)
          c.exec(QStringLiteral("update %1 set leval=?,sonnum=0 where %2=?").arg(table, codeColumn), {level, code});
        else
          c.exec(QStringLiteral("update %1 set leval=? where %2=?").arg(table, codeColumn), {level, code});
        // The statements above bypass the dataset, so its copy is brought into line by hand.
        ds.setValue(row_, QStringLiteral("leval"), level);
        if (isNew) ds.setValue(row_, QStringLiteral("sonnum"), 0);
      }
      t.commit();
    }
  } catch (const db::DbError& e) {
    // The row stays pending in the window.
    show_message(e.message(), true);
    return false;
  }
  // Reported only after the transaction's scope has ended, so it is not held open while the
  // message box waits.
  if (used) {
    show_info(kUsedCannotChangeCode);
    Edit2->setFocus();
    return false;
  }
  // Accepted only after the commit. From here the row no longer counts as new, and done finds
  // nothing of it to drop.
  ds.acceptUpdates();
  loadedItem_ = item;
  list_->refresh_tree(row_);
  return true;
}

void TreeEditBase::okClick() {
  if (savedata()) accept();
}

// The saved row is made current before data_init, so the next new row becomes its sibling. If
// saving fails, the window stays on the row.
void TreeEditBase::addClick() {
  if (!savedata()) return;
  list_->set_current_row(row_);
  mode_ = tree::AddSibling;
  data_init();
}

// Steps through the rows in dataset order, which may differ from the order the tree shows, and
// stops at either end.
void TreeEditBase::move(int step) {
  if (!list_) return;
  if (isNewRow() || Edit2->text() != loadedItem_ || changed()) {
    if (!ask_confirm(QStringLiteral("是否保存已做的修改？"))) {
      const int was = row_;
      list_->cancel_changes();
      // Dropping a new row shortens the dataset. With 5 stored rows and a new one at index 5, row_
      // becomes 4; a step back then goes to 3, a step forward stays on 4.
      row_ = qMin(was, list_->ADOQuery1.rowCount() - 1);
    } else if (!savedata()) {
      return;
    }
  }
  const int n = list_->ADOQuery1.rowCount();
  if (n == 0) return;
  const int target = qBound(0, row_ + step, n - 1);
  list_->set_current_row(target);
  mode_ = tree::Edit;
  data_init();
}

void TreeEditBase::previousClick() { move(-1); }
void TreeEditBase::nextClick() { move(1); }
void TreeEditBase::cancelClick() { reject(); }

// QDialog leads accept, reject and the close box through here, so one cleanup serves them all.
// After a successful save nothing is pending and only the redraw remains.
void TreeEditBase::done(int r) {
  // Nothing unsaved survives the window.
  if (list_) list_->cancel_changes();
  QDialog::done(r);
}

}  // namespace masterdata
