/*
 * Runs the window in which one goods item is added, changed or viewed, and a second window that
 * shows its stored picture. The table kBoxes drives the first: the constructor builds a widget
 * from each row, and loading, saving, comparing and the Enter key walk the same rows. Each showing
 * takes open_mode and para1 from the shared state, loads one row into ADOQuery1 and fills the
 * boxes; savedata goes the other way, checking first and then posting in a transaction. The
 * category lives in two places, its name in flmc and its code in fl_, which have to change
 * together. filling_ marks changes made by the program, dirty_ those made by the user.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QBuffer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "masterdata/categories/categories.h"
#include "masterdata/common/use_check.h"
#include "masterdata/goods/goods.h"
#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "platform/ui/focus_entry.h"
#include "platform/ui/focus_style.h"
#include "platform/ui/numberedit.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/engine/lookups.h"
#include "shell/engine/pinyin.h"
#include "shell/login/widgets.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/shared_state.h"

namespace {

// The kind picks the widget in the constructor and the conversion in setBoxValue and boxValue, so
// a new kind needs a branch in all three. Ratio differs from Price in that zero or less also
// counts as empty; Whole takes no decimals.
enum class Kind { Text, Price, Ratio, Whole, Units, CostMethod, Category, Check };

// The column serves both as the field name in spbm and as the object name of the widget, which is
// how box() and the event filter tie the two together.
struct GoodsBox {
  const char* column;
  const char* caption;
  Kind kind;
  int bytes;         // text width in GBK bytes
  int group;         // 0 基本属性, 1 价格属性, 2 其他单位, 3 扩展属性
  const char* next;  // Enter moves here; nullptr: the next box of the window
  double empty = 0;  // what an emptied number box stands for
  const char* list = nullptr;  // the names a unit box offers
};

// In the order of the window; Enter follows `next`: from the code through the
// basic boxes, the units and the prices back to 类别, and from 成本核算方法
// through the extended boxes to 备注 and on to 确定. Tab reaches the rest.
const GoodsBox kBoxes[] = {
    {"spbm", "商品编码（必填）", Kind::Text, 20, 0, "spmc"},
    {"spmc", "商品名称（必填）", Kind::Text, 900, 0, "fl"},
    {"fl", "类别（必填）", Kind::Category, 0, 0, "spjc"},
    {"spjc", "商品简称", Kind::Text, 200, 0, "jbdw"},
    {"jbdw", "基本单位（小）", Kind::Units, 20, 0, "fzdw", 0, "select mc from  jbdwbm order by bm"},
    {"spcd", "产地", Kind::Text, 20, 0, "ysj1"},
    {"pybm", "拼音编码", Kind::Text, 900, 0, nullptr},
    {"sptm", "商品条码", Kind::Text, 20, 0, "BZQ"},
    {"spxh", "商品型号", Kind::Text, 20, 0, "spgg"},
    {"spgg", "规    格", Kind::Text, 20, 0, "spcd"},
    {"lsj", "零售价", Kind::Price, 0, 1, "zdsj"},
    {"zdsj", "最低售价", Kind::Price, 0, 1, "zgsj"},
    {"ysj1", "预售价1", Kind::Price, 0, 1, "ysj2", 1},
    {"ysj2", "预售价2", Kind::Price, 0, 1, "ysj3"},
    {"zgsj", "最高售价", Kind::Price, 0, 1, "fl"},
    {"ysj3", "预售价3", Kind::Price, 0, 1, "lsj"},
    {"fzdw", "辅助单位（大）", Kind::Units, 20, 2, "dunitratio", 0, "select mc from  JBFZDW order by bm"},
    {"dunitratio", "单位换算", Kind::Ratio, 0, 2, "spxh", 1},
    {"cbsf", "成本核算方法", Kind::CostMethod, 20, 3, "sptm"},
    {"jbkuwei", "库位", Kind::Units, 20, 3, nullptr, 0, "select mc from  jbkuwei order by bm"},
    {"BZQ", "保质期（天）", Kind::Whole, 0, 3, "kcsx"},
    {"kcsx", "库存上限", Kind::Whole, 0, 3, "kcxx"},
    {"kcxx", "库存下限", Kind::Whole, 0, 3, "userdefinecontent1"},
    {"zz", "停用", Kind::Check, 0, 3, nullptr},
    {"isusesn", "强制序列号管理", Kind::Check, 0, 3, nullptr},
    {"userdefinecontent1", "自定义字段1", Kind::Text, 20, 3, "userdefinecontent2"},
    {"userdefinecontent2", "自定义字段2", Kind::Text, 20, 3, "userdefinecontent3"},
    {"userdefinecontent3", "自定义字段3", Kind::Text, 20, 3, "userdefinecontent4"},
    {"userdefinecontent4", "自定义字段4", Kind::Text, 20, 3, "userdefinecontent5"},
    {"userdefinecontent5", "自定义字段5", Kind::Text, 20, 3, "userdefinecontent6"},
    {"userdefinecontent6", "自定义字段6", Kind::Text, 20, 3, "bz"},
    {"bz", "备       注", Kind::Text, 2000, 3, nullptr},
};
// boxes_ is filled in table order, so one index addresses both the row here and its widget. The
// goods code has to stay in row 0, because boxValue trims that row by its index.
constexpr int kBoxCount = sizeof(kBoxes) / sizeof(kBoxes[0]);

// What 增加并复制 carries over; stock, cost and money totals and the picture
// start afresh.
const char* const kCopied[] = {"SPBM", "SPMC", "SPJC", "SPXH", "SPGG", "JBDW", "SPCD", "SPTM", "CBSF",
                               "BZQ", "BZ", "YSJ1", "YSJ2", "YSJ3", "LSJ", "ZZ", "FL", "KCSX", "KCXX",
                               "ZXJJ", "ZDSJ", "TJBZ", "PYBM", "isusesn", "fzdw", "dunitratio", "jbkuwei",
                               "zgsj", "userdefinecontent1", "userdefinecontent2", "userdefinecontent3",
                               "userdefinecontent4", "userdefinecontent5", "userdefinecontent6"};

const QString kBadPicture = QStringLiteral("请检查图片格式，只能上传jpg格式");

bool isEnter(QEvent* e) {
  if (e->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(e)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Ignores ASCII case, so "bzq" finds "BZQ". The Enter chain uses the result as an index without
// testing for -1, so each `next` in the table must name a column that is in it.
int indexOf(const char* column) {
  for (int i = 0; i < kBoxCount; ++i)
    if (qstricmp(kBoxes[i].column, column) == 0) return i;
  return -1;
}

// The JPEG start: FF D8, searched byte by byte from the beginning.
int jpegStart(const QByteArray& b) {
  // Stopping one short of the end keeps b[i + 1] inside the array; fewer than two bytes give -1.
  // For the bytes 00 00 FF D8 the result is 2.
  for (int i = 0; i + 1 < b.size(); ++i)
    if (static_cast<uchar>(b[i]) == 0xFF && static_cast<uchar>(b[i + 1]) == 0xD8) return i;
  return -1;
}

// Bytes stored ahead of the JPEG marker are skipped. The result is a null image when there is no
// marker or the reader cannot decode what follows, and callers test for that.
QImage decodeJpeg(const QByteArray& bytes) {
  const int start = jpegStart(bytes);
  if (start < 0) return {};
  QByteArray data = bytes.mid(start);
  // The buffer reads through this pointer, so data has to stay alive until the reader is done.
  QBuffer buf(&data);
  buf.open(QIODevice::ReadOnly);
  QImageReader reader(&buf, "jpeg");
  return reader.read();
}

}  // namespace

// ---- Tspbm1

Tspbm1::Tspbm1(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tspbm1"));
  setWindowTitle(QStringLiteral("商品资料编辑"));
  static const char* const groups[] = {"基本属性", "价格属性", "其他单位", "扩展属性"};
  QGridLayout* grids[4];
  QGroupBox* groupBoxes[4];
  int lines[4] = {0, 0, 0, 0};
  for (int g = 0; g < 4; ++g) {
    groupBoxes[g] = new QGroupBox(QString::fromUtf8(groups[g]), this);
    grids[g] = new QGridLayout(groupBoxes[g]);
  }
  // One pass builds the widgets, connects them and places them in their group. The lambdas capture
  // the index by value because they run long after the loop.
  for (int i = 0; i < kBoxCount; ++i) {
    const GoodsBox& f = kBoxes[i];
    QWidget* w = nullptr;
    switch (f.kind) {
      case Kind::Text: {
        auto* e = new QLineEdit(this);
        // The limit counts GBK bytes, and a Chinese character takes two: a 20-byte box holds ten
        // of them or twenty ASCII letters.
        shell::limit_gbk_bytes(e, f.bytes);
        // textEdited fires for typing but not for setText, so filling the box from the record does
        // not mark it as changed.
        connect(e, &QLineEdit::textEdited, this, [this] { if (!filling_) dirty_ = true; });
        w = e;
        break;
      }
      case Kind::Price:
      case Kind::Ratio:
      case Kind::Whole: {
        auto* e = new ui::NumberEdit(this);
        e->setDecimals(f.kind == Kind::Whole ? 0 : 6);
        e->setDisplayMask(f.kind == Kind::Whole ? QStringLiteral("0") : QStringLiteral("0.######"));
        // A minus sign can be typed here; savedata turns negative values down for the columns it
        // lists, with a message naming the field.
        e->setAllowNegative(true);
        connect(e, &QLineEdit::textEdited, this, [this] { if (!filling_) dirty_ = true; });
        connect(e, &QLineEdit::editingFinished, this, [this, i] { applyEmptyDefault(i); });
        w = e;
        break;
      }
      case Kind::Units:
      case Kind::CostMethod: {
        auto* c = new QComboBox(this);
        if (f.kind == Kind::Units) {
          c->setEditable(true);
          shell::limit_gbk_bytes(c->lineEdit(), f.bytes);
          // Typed text is reported by the inner line edit and a choice from the list by the combo
          // box's activated signal below; both are needed to notice every change by the user.
          connect(c->lineEdit(), &QLineEdit::textEdited, this, [this] { if (!filling_) dirty_ = true; });
        } else {
          c->addItems({QStringLiteral("加权平均法"), QStringLiteral("指定批次法")});
        }
        connect(c, &QComboBox::activated, this, [this] { if (!filling_) dirty_ = true; });
        w = c;
        break;
      }
      case Kind::Category: {
        flmc = new ui::ButtonEdit(this);
        // Typing changes only the name on show. categoryTyped_ records that fl_ still holds the
        // code from before, until the text has been looked up.
        connect(flmc, &QLineEdit::textEdited, this, [this] {
          categoryTyped_ = true;
          if (!filling_) dirty_ = true;
        });
        // Left within the program, not for another program or its menu.
        connect(flmc, &ui::ButtonEdit::left, this, [this] {
          // Passing through the box without typing must not trigger a lookup, or an untouched
          // category would be resolved again each time.
          if (categoryTyped_) category_left();
        });
        connect(flmc, &ui::ButtonEdit::buttonClicked, this, &Tspbm1::category_button);
        w = flmc;
        break;
      }
      case Kind::Check: {
        auto* c = new QCheckBox(QString::fromUtf8(f.caption), this);
        connect(c, &QCheckBox::clicked, this, [this] { if (!filling_) dirty_ = true; });
        w = c;
        break;
      }
    }
    w->setObjectName(QString::fromLatin1(f.column));
    // Enter, the refused characters and the category focus are all handled in eventFilter. An
    // editable combo box has a line edit of its own, so the filter goes on that one as well.
    w->installEventFilter(this);
    if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit()) c->lineEdit()->installEventFilter(this);
    boxes_ << w;
    const int g = f.group;
    const int line = lines[g] / 2, col = (lines[g] % 2) * 2;
    ++lines[g];
    // A check box carries its own caption, so its label cell stays empty.
    if (f.kind == Kind::Check) {
      grids[g]->addWidget(w, line, col + 1);
    } else {
      auto* label = new QLabel(QString::fromUtf8(f.caption) + QStringLiteral("："), this);
      label->setObjectName(QStringLiteral("label_") + QLatin1String(f.column));
      grids[g]->addWidget(label, line, col);
      grids[g]->addWidget(w, line, col + 1);
      // The storage location is kept but not offered here.
      if (qstrcmp(f.column, "jbkuwei") == 0) {
        label->hide();
        w->hide();
        // Gives the cell back, so the next box of the group takes the place of the hidden one. The
        // hidden box stays in boxes_ and is still loaded and saved.
        --lines[g];
      }
    }
  }
  isusesn = static_cast<QCheckBox*>(box(QStringLiteral("isusesn")));
  auto* hint = new QLabel(QStringLiteral("例：基本单位 包，辅助单位 箱，1箱=20包，单位换算填20"), this);
  grids[2]->addWidget(hint, (lines[2] + 1) / 2, 0, 1, 4);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setFixedSize(160, 120);
  Image1->setFrameShape(QFrame::Box);
  Image1->setScaledContents(true);
  Image1->installEventFilter(this);
  const int picLine = (lines[3] + 1) / 2;
  grids[3]->addWidget(new QLabel(QStringLiteral("商品图片："), this), picLine, 0);
  grids[3]->addWidget(Image1, picLine, 1);

  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("增加"));
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("确定"));
  BitBtn3 = shell::make_button(this, QStringLiteral("BitBtn3"), QStringLiteral("取消"));
  BitBtn4 = shell::make_button(this, QStringLiteral("BitBtn4"), QStringLiteral("添加图片"));
  BitBtn5 = shell::make_button(this, QStringLiteral("BitBtn5"), QStringLiteral("增加并复制"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BitBtn4);
  buttons->addStretch();
  for (QPushButton* b : {BitBtn1, BitBtn5, BitBtn2, BitBtn3}) buttons->addWidget(b);
  ui::tab_in_layout_order(buttons);
  auto* top = new QHBoxLayout;
  top->addWidget(groupBoxes[0], 3);
  auto* right = new QVBoxLayout;
  right->addWidget(groupBoxes[1]);
  right->addWidget(groupBoxes[2]);
  top->addLayout(right, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(groupBoxes[3]);
  layout->addLayout(buttons);

  connect(BitBtn1, &QPushButton::clicked, this, &Tspbm1::addClick);
  connect(BitBtn2, &QPushButton::clicked, this, &Tspbm1::okClick);
  connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
  connect(BitBtn4, &QPushButton::clicked, this, &Tspbm1::addPictureClick);
  connect(BitBtn5, &QPushButton::clicked, this, &Tspbm1::copyClick);
  auto* name = static_cast<QLineEdit*>(box(QStringLiteral("spmc")));
  // textChanged also fires for setText, so without the filling_ test loading a record would
  // overwrite its stored pybm. Any later change of the name recomputes pybm in full, replacing
  // what was typed there by hand.
  connect(name, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (filling_) return;
    static_cast<QLineEdit*>(box(QStringLiteral("pybm")))->setText(get_pinyin(t, 4, 255));
  });
}

// A box losing the focus as the window goes would run its handlers (the
// empty default) on boxes already gone: the focus leaves first, and no box
// hands this window anything afterwards.
Tspbm1::~Tspbm1() {
  shell::release_focus(this);
  for (QWidget* w : boxes_) disconnect(w, nullptr, this, nullptr);
}

// Gives null for a column that is not in the table; callers cast the result straight to the widget
// type of its kind.
QWidget* Tspbm1::box(const QString& column) const {
  const int i = indexOf(column.toLatin1().constData());
  return i >= 0 ? boxes_[i] : nullptr;
}

void Tspbm1::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, for instance on restoring a minimized
  // window. Loading again then would throw away what the user has typed.
  if (!e->spontaneous()) FormShow();
}

// Watches all boxes and the picture. The order matters: refused characters are dropped first, then
// the category flag is reset on focus, and last Enter is turned into a move along the `next`
// chain.
bool Tspbm1::eventFilter(QObject* o, QEvent* e) {
  if (o == Image1 && e->type() == QEvent::MouseButtonRelease) {
    pictureClick();
    return true;
  }
  if (e->type() == QEvent::KeyPress && (o == box(QStringLiteral("spbm")) || o == box(QStringLiteral("spmc")))) {
    const QString t = static_cast<QKeyEvent*>(e)->text();
    // Blanks and the characters < > ` | are kept out of the code and the name as they are typed.
    // Returning true swallows the key, so the box never receives it.
    if (t.size() == 1 && QStringLiteral(" <>`|").contains(t)) {
      shell::prompter().message(shell::BoxIcon::Information, QStringLiteral("提示"), QStringLiteral("不支持该字符！"));
      static_cast<QWidget*>(o)->setFocus();
      return true;
    }
  }
  // Back from another program or its menu, what was typed still counts.
  if (o == flmc && e->type() == QEvent::FocusIn &&
      ui::focus_entry(static_cast<QFocusEvent*>(e)) != ui::FocusEntry::Resumed)
    categoryTyped_ = false;
  if (isEnter(e)) {
    QWidget* w = qobject_cast<QWidget*>(o);
    // The key may arrive at the line edit inside a combo box. Only the combo box itself is in
    // boxes_, so the search has to go by the parent.
    if (auto* c = qobject_cast<QComboBox*>(w ? w->parentWidget() : nullptr); c && boxes_.contains(c)) w = c;
    const int i = boxes_.indexOf(w);
    if (i >= 0) {
      if (w == flmc) {
        category_enter();
        return true;
      }
      // Enter is swallowed here, so the line edit's own handling of it does not run; the default
      // is put in directly before the focus moves.
      if (kBoxes[i].kind == Kind::Price || kBoxes[i].kind == Kind::Ratio || kBoxes[i].kind == Kind::Whole)
        applyEmptyDefault(i);
      // Along the chain, past a box the mode leaves disabled (成本核算方法).
      int j = i;
      // The chain is a ring from 类别 through units and prices back to 类别. The step count ends the
      // search when no box on it can take the focus.
      for (int steps = 0; kBoxes[j].next && steps < kBoxCount; ++steps) {
        j = indexOf(kBoxes[j].next);
        if (boxes_[j]->isEnabled() && boxes_[j]->isVisible()) {
          boxes_[j]->setFocus();
          return true;
        }
      }
      // j is the last box reached. From 备注, which has no `next`, the focus goes to 确定; from
      // another box without one, such as pybm, it goes on in tab order.
      if (qstrcmp(kBoxes[j].column, "bz") == 0) BitBtn2->setFocus();
      else focusNextChild();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

// Meant for number boxes only, as the cast is unchecked. An emptied ysj1 becomes 1 and an emptied
// lsj 0; a dunitratio of 0 or -3 becomes 1. filling_ is put back to its earlier value, not
// cleared, because this can run in the middle of a fill.
void Tspbm1::applyEmptyDefault(int i) {
  auto* e = static_cast<ui::NumberEdit*>(boxes_[i]);
  const bool ratio = kBoxes[i].kind == Kind::Ratio;
  if (e->isEmpty() || (ratio && db::to_double(e->value()) <= 0)) {
    const bool was = filling_;
    filling_ = true;
    e->setValue(kBoxes[i].empty);
    filling_ = was;
  }
}

// The unit lists have to be loaded before the record: clearing an editable combo box also clears
// its text, which would wipe the values just filled in.
void Tspbm1::FormShow() {
  filling_ = true;
  isusesn->setVisible(sys_config.isusesn);
  isusesn->setEnabled(sys_config.isusesn);
  mode_ = open_mode;
  db::Connection& c = account_db();
  for (int i = 0; i < kBoxCount; ++i) {
    if (kBoxes[i].kind != Kind::Units) continue;
    auto* combo = static_cast<QComboBox*>(boxes_[i]);
    combo->clear();
    // A list that cannot be read leaves the box without choices, but a unit can still be typed.
    try {
      db::Query q = c.run(QString::fromUtf8(kBoxes[i].list));
      while (q.next()) combo->addItem(q.value(0).toString());
    } catch (const db::DbError&) {
    }
  }
  // The configured number of decimals is held between 0 and 6: a setting of 8 gives 6, and -1
  // gives 0.
  static_cast<ui::NumberEdit*>(box(QStringLiteral("dunitratio")))->setDecimals(qBound(0, sys_config.dwratioxs, 6));
  if (!sys_config.dwratioxs_format.isEmpty())
    static_cast<ui::NumberEdit*>(box(QStringLiteral("dunitratio")))->setDisplayMask(sys_config.dwratioxs_format);
  openRecord();
  // Nothing may change in view mode.
  setReadOnly(mode_ == 3);
  box(QStringLiteral("spbm"))->setFocus();
  filling_ = false;
}

// Line edits become read-only, so their text can still be selected and copied; the other boxes are
// disabled. The cost method is only ever switched off here, never on, because fillBoxes has
// already decided whether it may change. This has to run after openRecord for that reason.
void Tspbm1::setReadOnly(bool ro) {
  BitBtn1->setEnabled(!ro);
  BitBtn2->setEnabled(!ro);
  BitBtn4->setEnabled(!ro);
  BitBtn5->setEnabled(!ro);
  for (int i = 0; i < kBoxCount; ++i) {
    QWidget* w = boxes_[i];
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(ro);
    else if (kBoxes[i].kind != Kind::CostMethod) w->setEnabled(!ro && (w != isusesn || sys_config.isusesn));
  }
  flmc->setButtonEnabled(!ro);
  auto* cbsf = box(QStringLiteral("cbsf"));
  if (ro) cbsf->setEnabled(false);
}

void Tspbm1::openRecord() {
  db::Connection& c = account_db();
  try {
    if (mode_ == 1) {
      openingCode_.clear();
      // A condition that is never true returns no rows but does return the columns, which gives
      // the appended row its fields.
      ADOQuery1.load(c, QStringLiteral("select *  from spbm  where 1=2"));
    } else {
      openingCode_ = para1;
      ADOQuery1.load(c, QStringLiteral("select *  from spbm  where spbm=?"), {openingCode_});
    }
  } catch (const db::DbError& e) {
    ADOQuery1.clear();
    show_message(e.message(), true);
  }
  // Names the table and key that applyUpdates writes by. addClick and copyClick load again without
  // repeating this, so they count on it outliving a load.
  ADOQuery1.setUpdateTable(QStringLiteral("spbm"), {QStringLiteral("spbm")});
  // A code that is no longer stored also ends in a new row while mode_ stays 2 or 3. That is why
  // savedata and okClick look at the row's state as well as the mode.
  if (mode_ == 1 || ADOQuery1.rowCount() == 0) newRecord();
  fillBoxes();
}

// Has to run before fillBoxes, which reads gzbz and qckcsl: with both at 0 the cost method of a
// new item stays open to change.
void Tspbm1::newRecord() {
  const int r = ADOQuery1.appendRow();
  ADOQuery1.setValue(r, QStringLiteral("cbsf"),
                     sys_config.CBHSFF.isEmpty() ? QStringLiteral("加权平均法") : sys_config.CBHSFF);
  ADOQuery1.setValue(r, QStringLiteral("gzbz"), 0);
  ADOQuery1.setValue(r, QStringLiteral("qckcsl"), 0);
}

// Needs at least one row, which its callers make sure of by appending one. Ends with the flags
// reset, so the record as shown is the baseline for modified().
void Tspbm1::fillBoxes() {
  const bool was = filling_;
  filling_ = true;
  const int r = ADOQuery1.rowCount() - 1;
  for (int i = 0; i < kBoxCount; ++i) setBoxValue(i, ADOQuery1.value(r, QString::fromLatin1(kBoxes[i].column)));
  fl_ = ADOQuery1.value(r, QStringLiteral("fl"));
  // The record holds only the code, so the name is looked up and arrives in the shared result2. A
  // code that is not found leaves the box empty, and savedata then refuses until a category is
  // chosen.
  flmc->clear();
  if (!fl_.isNull() && lookup_code_name(QStringLiteral("flbm"), fl_.toString(), QStringLiteral("bm")))
    flmc->setText(result2);
  const QVariant pic = ADOQuery1.value(r, QStringLiteral("pic"));
  showPicture(pic.isNull() ? QByteArray() : pic.toByteArray());
  // A posted goods item, or one with opening stock, keeps its cost method.
  const bool fixed = db::to_flag(ADOQuery1.value(r, QStringLiteral("gzbz"))) ||
                     db::to_double(ADOQuery1.value(r, QStringLiteral("qckcsl"))) > 0;
  box(QStringLiteral("cbsf"))->setEnabled(!fixed && mode_ != 3);
  categoryTyped_ = false;
  dirty_ = false;
  filling_ = was;
}

void Tspbm1::setBoxValue(int i, const QVariant& v) {
  QWidget* w = boxes_[i];
  switch (kBoxes[i].kind) {
    case Kind::Text:
      static_cast<QLineEdit*>(w)->setText(v.toString());
      break;
    case Kind::Price:
    case Kind::Ratio:
    case Kind::Whole:
      static_cast<ui::NumberEdit*>(w)->setValue(v);
      break;
    case Kind::Units:
      static_cast<QComboBox*>(w)->setCurrentText(v.toString());
      break;
    case Kind::CostMethod: {
      auto* c = static_cast<QComboBox*>(w);
      // A method missing from the list is shown as the configured one.
      const int k = c->findText(v.toString());
      c->setCurrentIndex(k >= 0 ? k : c->findText(sys_config.CBHSFF));
      break;
    }
    // The category needs a lookup for its name, which fillBoxes does after the loop.
    case Kind::Category:
      break;
    case Kind::Check:
      static_cast<QCheckBox*>(w)->setChecked(db::to_flag(v));
      break;
  }
}

// Gives the value as it will be stored, not as it is shown; savedata and modified both go through
// here, so they agree on what an empty box means.
QVariant Tspbm1::boxValue(int i) const {
  QWidget* w = boxes_[i];
  switch (kBoxes[i].kind) {
    case Kind::Text: {
      const QString t = static_cast<QLineEdit*>(w)->text();
      // Only the code is trimmed, matching the trimmed code savedata checks for duplicates. Other
      // text keeps its blanks.
      return i == 0 ? t.trimmed() : t;
    }
    case Kind::Price:
    case Kind::Ratio:
    case Kind::Whole: {
      auto* e = static_cast<ui::NumberEdit*>(w);
      // An emptied ysj1 counts as 1 and an emptied lsj as 0. A ratio of 0 or less then becomes 1,
      // and a whole number loses its fraction, so 30.7 is stored as 30.
      const double d = e->isEmpty() ? kBoxes[i].empty : db::to_double(e->value());
      if (kBoxes[i].kind == Kind::Ratio && d <= 0) return 1.0;
      if (kBoxes[i].kind == Kind::Whole) return static_cast<qint64>(d);
      return d;
    }
    case Kind::Units:
      return static_cast<QComboBox*>(w)->currentText();
    case Kind::CostMethod: {
      const QString t = static_cast<QComboBox*>(w)->currentText();
      return t.isEmpty() ? sys_config.CBHSFF : t;
    }
    case Kind::Category:
      return fl_;
    case Kind::Check:
      return static_cast<QCheckBox*>(w)->isChecked() ? 1 : 0;
  }
  return {};
}

// Always returns false, so a check can report and leave in one statement. The focus is set after
// the message has closed, so it ends up on the box at fault.
bool Tspbm1::refuse(const QString& message, QWidget* focus) {
  show_info(message);
  if (focus) focus->setFocus();
  return false;
}

// Checks the boxes, then the database, and only then copies the boxes into the row and posts it,
// so a refusal before that point leaves the row as it was. On success the window goes on in edit
// mode under the new code.
bool Tspbm1::savedata() {
  if (mode_ == 3 || ADOQuery1.rowCount() == 0) return false;
  auto text = [this](const char* col) { return static_cast<QLineEdit*>(box(QLatin1String(col)))->text().trimmed(); };
  auto number = [this](const char* col) { return db::to_double(boxValue(indexOf(col))); };
  const QString code = text("spbm");
  if (code.isEmpty()) return refuse(QStringLiteral("请输入商品编码。   "), box(QStringLiteral("spbm")));
  const QString barcode = text("sptm");
  // boxValue does not trim this box, so a bar code made of blanks is emptied here and is stored as
  // empty text.
  if (barcode.isEmpty()) static_cast<QLineEdit*>(box(QStringLiteral("sptm")))->clear();
  static const struct {
    const char* column;
    const char* message;
  } negatives[] = {{"ysj1", "预售价1不能小于0。   "}, {"ysj2", "预售价2不能小于0。   "},
                   {"ysj3", "预售价3不能小于0。   "}, {"lsj", "零售价不能小于0。   "},
                   {"BZQ", "保质期不能小于0。   "},   {"kcsx", "库存上限不能小于0。   "},
                   {"kcxx", "库存下限不能小于0。   "}};
  for (const auto& n : negatives)
    if (number(n.column) < 0)
      return refuse(QString::fromUtf8(n.message), box(QLatin1String(n.column)));
  // An upper limit of 0 switches the comparison off: 0 with a lower limit of 10 passes, while 5
  // with 10 is refused.
  if (number("kcsx") > 0 && number("kcsx") < number("kcxx"))
    return refuse(QStringLiteral("库存下限只能小于上限。   "), box(QStringLiteral("kcxx")));
  // Both halves are required: a name on show and a code behind it.
  if (flmc->text().trimmed().isEmpty() || fl_.isNull()) return refuse(QStringLiteral("分类不能为空"), flmc);
  db::Connection& c = account_db();
  try {
    const bool adding = mode_ == 1;
    // Codes and bar codes are looked up ignoring ASCII case, so two that
    // differ only so would make every lookup ambiguous.
    const QString other = adding ? QString() : QStringLiteral(" and spbm<>?");
    // The values follow the order of the question marks: the code first, then, when editing, the
    // opening code that leaves the record itself out of the search. Without it, saving an
    // unchanged code would find its own row.
    QVariantList v{code};
    if (!adding) v << openingCode_;
    if (!c.scalar(QStringLiteral("select spbm from  spbm where ") + c.ciEquals(QStringLiteral("spbm")) + other, v)
             .isNull())
      return refuse(QStringLiteral("商品编码重复,请重新输入。  "), box(QStringLiteral("spbm")));
    if (!barcode.isEmpty()) {
      QVariantList b{barcode};
      if (!adding) b << openingCode_;
      if (!c.scalar(QStringLiteral("select spbm from  spbm where ") + c.ciEquals(QStringLiteral("sptm")) + other, b)
               .isNull())
        return refuse(QStringLiteral("商品条码重复,请重新输入。  "), box(QStringLiteral("sptm")));
    }
    // Stock is read afresh because it may have moved since the window opened. The serial-number
    // flag may change only while both quantities are 0; a row not yet posted has nothing to
    // compare with.
    if (!adding && ADOQuery1.state(0) != db::RowState::Inserted) {
      db::Query q = c.run(QStringLiteral("select isusesn, kcsl, qckcsl from  spbm where spbm=?"), {openingCode_});
      if (q.next()) {
        const bool stored = db::to_flag(q.value(0));
        if (stored != isusesn->isChecked() && (db::to_double(q.value(1)) != 0 || db::to_double(q.value(2)) != 0)) {
          show_info(QStringLiteral("该商品有期初或已经被使用,不能修改强制序列号管理标志"));
          return false;
        }
      }
    }
  } catch (const db::DbError& e) {
    show_message(e.message(), true);
    return false;
  }
  if (text("spmc").isEmpty()) return refuse(QStringLiteral("请输入商品名称。   "), box(QStringLiteral("spmc")));
  const int r = ADOQuery1.rowCount() - 1;
  // If posting fails, the row keeps these values and its changed state, so modified() stays true
  // and the user can try again.
  for (int i = 0; i < kBoxCount; ++i) ADOQuery1.setValue(r, QString::fromLatin1(kBoxes[i].column), boxValue(i));
  // This comparison does respect case, so changing "a1" to "A1" counts as a rename and needs an
  // unused code.
  const bool renaming = mode_ != 1 && ADOQuery1.state(0) != db::RowState::Inserted && code != openingCode_;
  // Kept outside the transaction so that the refusal is shown after it has ended; a message box
  // waiting for the user inside it would hold the lock.
  bool used = false;
  try {
    db::Transaction t(c);
    // Documents and stock name the goods by its code: a used code stays. The
    // use is read under the lock the write holds, so one written meanwhile counts.
    if (renaming) {
      masterdata::lock_uses(c, masterdata::CodeKind::Goods);
      used = masterdata::code_in_use(c, masterdata::CodeKind::Goods, openingCode_);
    }
    // For a used code nothing is written, and the transaction ends without a commit.
    if (!used) {
      ADOQuery1.applyUpdates(c);
      t.commit();
    }
  } catch (const db::DbError& e) {
    show_message(e.message(), true);
    return false;
  }
  if (used) return refuse(QStringLiteral("该商品已经被使用,不能修改商品编码"), box(QStringLiteral("spbm")));
  // Comes after the commit, because it marks the pending changes as stored; done earlier, a failed
  // write would look saved.
  ADOQuery1.acceptUpdates();
  return_value = code;
  // From now on the record is known under this code. Without this and the switch to edit mode, a
  // second save would find its own row and report a duplicate.
  openingCode_ = code;
  mode_ = 2;
  dirty_ = false;
  return true;
}

// Flags come first, then each box is compared with the stored value. A null number differs from
// the 0 or 1 its box stands for and counts as a change, while null text equals an empty box.
bool Tspbm1::modified() const {
  if (ADOQuery1.rowCount() == 0) return false;
  if (dirty_ || ADOQuery1.state(0) != db::RowState::Unchanged) return true;
  for (int i = 0; i < kBoxCount; ++i) {
    const QVariant stored = ADOQuery1.value(0, QString::fromLatin1(kBoxes[i].column));
    const QVariant now = boxValue(i);
    switch (kBoxes[i].kind) {
      case Kind::Price:
      case Kind::Ratio:
      case Kind::Whole:
      case Kind::Check:
        if (stored.isNull() || db::to_double(stored) != db::to_double(now)) return true;
        break;
      case Kind::Category:
        if (stored.toString() != now.toString() || stored.isNull() != now.isNull()) return true;
        break;
      default:
        if (stored.toString() != now.toString()) return true;
    }
  }
  return false;
}

// A new record always goes through savedata, even when nothing was typed, so it cannot be closed
// with 确定 unchecked. An unchanged existing record closes without a write and leaves return_value
// alone.
void Tspbm1::okClick() {
  if (mode_ == 3) return;
  const bool isNew = ADOQuery1.rowCount() > 0 && ADOQuery1.state(0) == db::RowState::Inserted;
  if ((isNew || modified()) && !savedata()) return;
  accept();
}

void Tspbm1::addClick() {
  if (mode_ == 3) return;
  const bool isNew = ADOQuery1.rowCount() > 0 && ADOQuery1.state(0) == db::RowState::Inserted;
  if ((isNew || modified()) && !savedata()) return;
  // Only after the save: savedata decides between adding and editing by mode_ and openingCode_.
  mode_ = 1;
  openingCode_.clear();
  ADOQuery1.load(account_db(), QStringLiteral("select *  from spbm  where 1=2"));
  newRecord();
  fillBoxes();
  flmc->clear();
  box(QStringLiteral("spbm"))->setFocus();
}

void Tspbm1::copyClick() {
  if (mode_ == 3) return;
  // Read before the save and trimmed the same way, so it is the code the row is stored under and
  // can be fetched by below.
  const QString code = static_cast<QLineEdit*>(box(QStringLiteral("spbm")))->text().trimmed();
  const bool isNew = ADOQuery1.rowCount() > 0 && ADOQuery1.state(0) == db::RowState::Inserted;
  if ((isNew || modified()) && !savedata()) return;
  show_message(static_cast<QLineEdit*>(box(QStringLiteral("spjc")))->text() + QStringLiteral("添加成功"));
  mode_ = 1;
  db::Connection& c = account_db();
  db::Dataset saved;
  try {
    // Loaded into a dataset of its own, because the next load empties ADOQuery1.
    saved.load(c, QStringLiteral("select * from spbm where spbm=?"), {code});
    ADOQuery1.load(c, QStringLiteral("select *  from spbm  where 1=2"));
  } catch (const db::DbError& e) {
    show_message(e.message(), true);
    return;
  }
  openingCode_.clear();
  newRecord();
  // The code and bar code are copied too, so savedata refuses the copy until the code, and any bar
  // code, differ from those stored. gzbz and qckcsl are not in the list and keep the zeros of
  // newRecord, which leaves the cost method changeable.
  if (saved.rowCount() > 0)
    for (const char* col : kCopied) ADOQuery1.setValue(0, QLatin1String(col), saved.value(0, QLatin1String(col)));
  fillBoxes();
  box(QStringLiteral("spbm"))->setFocus();
}

// No bytes, or bytes that do not decode, clear the label, so the picture of the previous record
// does not linger.
void Tspbm1::showPicture(const QByteArray& bytes) {
  const QImage img = bytes.isEmpty() ? QImage() : decodeJpeg(bytes);
  Image1->setPixmap(img.isNull() ? QPixmap() : QPixmap::fromImage(img));
}

bool Tspbm1::load_picture(const QString& file) {
  if (mode_ == 3 || ADOQuery1.rowCount() == 0) return false;
  // Only a lower-case .jpg is taken, as the file dialog offers.
  const int dot = file.lastIndexOf(QLatin1Char('.'));
  if (dot < 0 || file.mid(dot + 1, 3) != QLatin1String("jpg")) {
    show_info(kBadPicture);
    return false;
  }
  QFile f(file);
  QByteArray bytes;
  // A file that cannot be opened leaves bytes empty and ends in the same message as one that does
  // not decode.
  if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
  const QImage img = bytes.isEmpty() ? QImage() : decodeJpeg(bytes);
  if (img.isNull()) {
    show_info(kBadPicture);
    return false;
  }
  // The file's own bytes go into the row, not the decoded image, and reach the database only with
  // the next savedata.
  ADOQuery1.setValue(ADOQuery1.rowCount() - 1, QStringLiteral("pic"), bytes);
  Image1->setPixmap(QPixmap::fromImage(img));
  dirty_ = true;
  return true;
}

void Tspbm1::addPictureClick() {
  if (mode_ == 3) return;
  const QString file = shell::prompter().openFileName(QStringLiteral("添加图片"), QString(), QStringLiteral("jpg (*.jpg)"));
  if (file.isEmpty()) return;
  load_picture(file);
}

// Takes the code from the loaded row, not from the box. The viewer reads the database itself, so a
// picture added but not yet saved does not appear there.
void Tspbm1::pictureClick() {
  const QString code = ADOQuery1.rowCount() > 0 ? ADOQuery1.text(0, QStringLiteral("spbm")) : QString();
  if (code.isEmpty()) return;
  auto* viewer = shell::window<TshowpicForm>();
  if (viewer->set_values(code)) viewer->exec();
}

// The text is tried as a code first and as a name second, so a text that is both is taken as the
// code. When neither fits, code and name are emptied together. result1 and result2 are shared and
// must be read before the next lookup.
void Tspbm1::category_left() {
  const QString t = flmc->text();
  categoryTyped_ = false;
  if (lookup_code_name(QStringLiteral("flbm"), t, QStringLiteral("bm")) ||
      lookup_code_name(QStringLiteral("flbm"), t, QStringLiteral("mc"))) {
    fl_ = result1;
    flmc->setText(result2);
  } else {
    fl_ = QVariant();
    flmc->clear();
  }
}

void Tspbm1::category_enter() {
  const QString t = flmc->text();
  // Cleared before the focus can move: opening the picker or going on to the next box would
  // otherwise run category_left on text that is being dealt with here.
  categoryTyped_ = false;
  if (lookup_code_name(QStringLiteral("flbm"), t, QStringLiteral("bm")) ||
      lookup_code_name(QStringLiteral("flbm"), t, QStringLiteral("mc"))) {
    fl_ = result1;
    flmc->setText(result2);
    box(QStringLiteral("spjc"))->setFocus();
    return;
  }
  // Cancelling the picker changes nothing and keeps the focus in the box.
  if (auto chosen = masterdata::run_picker(shell::window<Tflbmcx>(), t)) {
    fl_ = chosen->code;
    flmc->setText(chosen->name);
    dirty_ = true;
    box(QStringLiteral("spjc"))->setFocus();
  }
}

// Unlike Enter, the button opens the picker even when the text already matches a category.
void Tspbm1::category_button() {
  if (mode_ == 3) return;
  if (auto chosen = masterdata::run_picker(shell::window<Tflbmcx>(), flmc->text())) {
    fl_ = chosen->code;
    flmc->setText(chosen->name);
    dirty_ = true;
  }
}

// Both accept and reject end here. Emptying para1 keeps this code from being picked up by a later
// opening, and without a row savedata and modified return false until the next showing.
void Tspbm1::done(int r) {
  ADOQuery1.clear();
  para1.clear();
  QDialog::done(r);
}

// ---- TshowpicForm

TshowpicForm::TshowpicForm(QWidget* parent) : QDialog(parent), image_(new QImage) {
  setObjectName(QStringLiteral("TshowpicForm"));
  setWindowTitle(QStringLiteral("图片浏览"));
  resize(480, 360);
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  // The label stretches the picture and the layout has no margins, so resizing the window needs no
  // code of its own.
  Image1->setScaledContents(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Image1);
}

// Only remembers the code; the picture is read when the window is shown, so this has to be called
// before exec().
bool TshowpicForm::set_values(const QString& code) {
  code_ = code;
  return true;
}

void TshowpicForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void TshowpicForm::resizeEvent(QResizeEvent* e) { QDialog::resizeEvent(e); }

// The old image is dropped first, so a failed read or an item without a picture shows an empty
// window and not the previous item's picture.
void TshowpicForm::FormShow() {
  *image_ = QImage();
  try {
    const QVariant pic = account_db().scalar(QStringLiteral("select pic from spbm where spbm=?"), {code_});
    if (!pic.isNull()) *image_ = decodeJpeg(pic.toByteArray());
  } catch (const db::DbError&) {
  }
  Image1->setPixmap(image_->isNull() ? QPixmap() : QPixmap::fromImage(*image_));
}

// Tells the outcome of the latest showing; before the first one it is false.
bool TshowpicForm::hasPicture() const { return !image_->isNull(); }

#include "moc_goods.cpp"
