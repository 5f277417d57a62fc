/*
 * Edits one settings row through a form generated from the table kFields. The constructor makes
 * one control per entry and files it in controls_; show_init, save_check and save_data then walk
 * the same table to fill, test and read those controls. The row itself stays in ds_ from the
 * moment the window is shown until done clears it. 确定 runs the check, then the write in a
 * transaction, then the reload of the program's settings; a failure in the check or the write
 * leaves the window open.
 */
#include "shell/admin/txtpz.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/db/values.h"
#include "platform/ui/focus_style.h"
#include "platform/ui/numberedit.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/mainform.h"
#include "shell/prompter.h"
#include "shell/engine/documents.h"
#include "shell/engine/settings.h"

namespace {

// Decides the control made for a column and how its value is moved: a line edit, a combo box, a
// number box or a check box. The constructor, show_init and save_data each switch on it, so a new
// kind needs a case in all three.
enum class Kind { Text, Choice, Number, Switch };

// One entry per column. `column` serves as the dataset column, the control's object name and, in
// lower case, its key in controls_. `page` indexes kPages and the constructor's four-element
// arrays, so it must stay within 0 to 3. A number with width 0 is stored as a whole number, and
// min and max are both allowed values.
struct Field {
  const char* column;
  const char* caption;
  Kind kind;
  int page;      // 0 本单位信息, 1 配置选项1, 2 配置选项2, 3 配置选项3
  bool hidden;   // exists and keeps its stored value, but is not shown
  int width;     // text: characters the column holds; number: decimals accepted
  int min, max;  // number range
};

constexpr int kNoRange = -1;

// Every column of row 1 the window edits, in the order of its pages.
const Field kFields[] = {
    {"DWJC", "单位简称：", Kind::Text, 0, false, 100, 0, 0},
    {"DWQC", "单位全称：", Kind::Text, 0, false, 100, 0, 0},
    {"CZDH", "传真：", Kind::Text, 0, false, 50, 0, 0},
    {"CBHSFF", "成本核算：", Kind::Choice, 0, false, 20, 0, 0},
    {"DZ", "地址：", Kind::Text, 0, false, 100, 0, 0},
    {"DH", "电话：", Kind::Text, 0, false, 50, 0, 0},
    {"YB", "邮编：", Kind::Text, 0, false, 20, 0, 0},
    {"SWDJH", "税务登记号：", Kind::Text, 0, false, 50, 0, 0},
    {"KHH", "开户银行及帐号：", Kind::Text, 0, false, 100, 0, 0},
    {"SLL", "增值税率(％)：", Kind::Number, 0, false, 4, 0, 90},
    {"DJXS", "单价小数点位数：", Kind::Number, 0, false, 0, 0, 6},
    {"hsjexs", "金额小数点位数：", Kind::Number, 0, false, 0, 0, 6},
    {"dwratioxs", "双单位对应关系小数点位数：", Kind::Number, 0, false, 0, 0, 6},

    {"KG1", "进货（退货）的单价从商品库中读最新进价", Kind::Switch, 1, false, 0, 0, 0},
    {"KG2", "销售（退货）的单价从商品库中读预设售价", Kind::Switch, 1, false, 0, 0, 0},
    {"KG3", "销售单价自动修改商品预设售价", Kind::Switch, 1, false, 0, 0, 0},
    {"KG4", "销售价低于最低售价提示", Kind::Switch, 1, false, 0, 0, 0},
    {"KG5", "选择库存商品时显示库存余量", Kind::Switch, 1, false, 0, 0, 0},
    {"KG6", "选择往来时显示应收应付余额", Kind::Switch, 1, false, 0, 0, 0},
    {"KG7", "录入单据时必须录入经手人", Kind::Switch, 1, false, 0, 0, 0},
    {"KG8", "录入单据时必须录入部门", Kind::Switch, 1, false, 0, 0, 0},
    {"KG9", "销售商品时显示批次信息中的进价", Kind::Switch, 1, false, 0, 0, 0},
    {"KG10", "允许负库存", Kind::Switch, 1, false, 0, 0, 0},
    {"KG11", "启动库存上限报警", Kind::Switch, 1, false, 0, 0, 0},
    {"KG14", "销售价高于最高售价提示", Kind::Switch, 1, false, 0, 0, 0},
    {"KG16", "启动商品保质期报警", Kind::Switch, 1, false, 0, 0, 0},
    {"KG17", "启动超期应收款报警", Kind::Switch, 1, false, 0, 0, 0},
    {"KG18", "启动应收款上限报警", Kind::Switch, 1, false, 0, 0, 0},
    {"KG19", "启动库存下限报警", Kind::Switch, 1, false, 0, 0, 0},
    {"isusesn", "是否使用序列号", Kind::Switch, 1, false, 0, 0, 0},
    {"jhd_inflag", "先进货后入库", Kind::Switch, 1, true, 0, 0, 0},
    {"xsd_outflag", "先销售后出库", Kind::Switch, 1, true, 0, 0, 0},
    {"jhd_inpromptflag", "进货后是否提示入库", Kind::Switch, 1, true, 0, 0, 0},
    {"xsd_outpromptflag", "销售后是否提示出库", Kind::Switch, 1, true, 0, 0, 0},

    {"KG12", "启用项目管理", Kind::Switch, 2, true, 0, 0, 0},
    {"KG13", "费用支出其它收入启用往来单位", Kind::Switch, 2, false, 0, 0, 0},
    {"KG15", "录入单据时必须录入项目信息", Kind::Switch, 2, false, 0, 0, 0},
    {"KG20", "零售单显示今日POS流水总额", Kind::Switch, 2, true, 0, 0, 0},
    {"KG21", "锁定零售价", Kind::Switch, 2, true, 0, 0, 0},
    {"KG22", "多仓库进货", Kind::Switch, 2, false, 0, 0, 0},
    {"KG23", "多仓库销售", Kind::Switch, 2, false, 0, 0, 0},
    {"KG24", "启用进货单自动编号", Kind::Switch, 2, false, 0, 0, 0},
    {"KG25", "启用销售单自动编号", Kind::Switch, 2, false, 0, 0, 0},
    {"KG26", "进货单进货金额反向计算", Kind::Switch, 2, false, 0, 0, 0},
    {"KG27", "销售单销售金额反向计算", Kind::Switch, 2, false, 0, 0, 0},
    {"KG28", "进货单含税金额反向计算", Kind::Switch, 2, false, 0, 0, 0},
    {"KG29", "销售单含税金额反向计算", Kind::Switch, 2, false, 0, 0, 0},
    {"project", "项目编码位数", Kind::Number, 2, true, 0, 0, 6},
    {"jhd_djbh_serial_bit", "进货单单据编号位数", Kind::Number, 2, false, 0, 5, 10},
    {"xsd_djbh_serial_bit", "销售单单据编号位数", Kind::Number, 2, false, 0, 5, 10},
    {"spbmfl_bit", "商品分类编码位数", Kind::Number, 2, false, 0, 2, 10},
    {"wldwbmfl_bit", "往来分类编码位数", Kind::Number, 2, false, 0, 2, 10},
    {"ckbmfl_bit", "仓库分类编码位数", Kind::Number, 2, false, 0, 1, 10},

    {"KG30", "销售单折扣反向计算", Kind::Switch, 3, false, 0, 0, 0},
    {"userdefinename1", "自定义字段1名称：", Kind::Text, 3, false, 20, 0, 0},
    {"userdefinename2", "自定义字段2名称：", Kind::Text, 3, false, 20, 0, 0},
    {"userdefinename3", "自定义字段3名称：", Kind::Text, 3, false, 20, 0, 0},
    {"userdefinename4", "自定义字段4名称：", Kind::Text, 3, false, 20, 0, 0},
    {"userdefinename5", "自定义字段5名称：", Kind::Text, 3, false, 20, 0, 0},
    {"userdefinename6", "自定义字段6名称：", Kind::Text, 3, false, 20, 0, 0},
    {"isuse_userdefinename", "统一设置自定义字段名称", Kind::Switch, 3, false, 0, 0, 0},
    {"jhd_tax", "启用进货税金", Kind::Switch, 3, false, 0, 0, 0},
    {"xsd_tax", "启用销售税金", Kind::Switch, 3, false, 0, 0, 0},
    {"jhd_taxflag_default", "进货标志默认为Y", Kind::Switch, 3, false, 0, 0, 0},
    {"xsd_taxflag_default", "销售标志默认为Y", Kind::Switch, 3, false, 0, 0, 0},
    {"djbh_modify", "允许手工填写单据编号", Kind::Switch, 3, false, 0, 0, 0},
    {"print1", "打印必须过帐", Kind::Switch, 3, false, 0, 0, 0},
    {"print2", "过账必须打印", Kind::Switch, 3, false, 0, 0, 0},
    {"edhint", "受信额度提示", Kind::Switch, 3, false, 0, 0, 0},
};

// Tab titles in the order of Field::page; the constructor takes exactly four.
const char* const kPages[] = {"本单位信息", "配置选项1", "配置选项2", "配置选项3"};

// What an emptied box stores: the tax rate 0, the price decimals 6.
QVariant empty_default(const QString& column) {
  // A null result means the column has no default. save_check relies on this to decide whether a
  // visible number box may be left blank.
  if (column == QLatin1String("SLL")) return 0.0;
  if (column == QLatin1String("DJXS")) return 6;
  return {};
}

// Drops the full-width colon that form labels carry, so the name can stand inside a sentence:
// "增值税率(％)：" gives "增值税率(％)必须在0到90之间。".
QString plain_caption(const char* caption) {
  QString c = QString::fromUtf8(caption);
  if (c.endsWith(QStringLiteral("："))) c.chop(1);
  return c;
}

}  // namespace

// Builds the controls only; no data is read until the window is shown.
Txtpz::Txtpz(QWidget* parent) : QDialog(parent), ds_(new db::Dataset(this)) {
  setObjectName(QStringLiteral("Txtpz"));
  setWindowTitle(QStringLiteral("系统配置"));

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  QWidget* pages[4];
  QFormLayout* forms[4];
  QGridLayout* grids[4];
  for (int p = 0; p < 4; ++p) {
    pages[p] = new QWidget(PageControl1);
    pages[p]->setObjectName(QStringLiteral("TabSheet%1").arg(p + 1));
    auto* v = new QVBoxLayout(pages[p]);
    forms[p] = new QFormLayout;
    grids[p] = new QGridLayout;
    v->addLayout(forms[p]);
    v->addLayout(grids[p]);
    v->addStretch();
    PageControl1->addTab(pages[p], QString::fromUtf8(kPages[p]));
  }

  int switchCount[4] = {};
  for (const Field& f : kFields) {
    const QString column = QString::fromLatin1(f.column);
    const QString caption = QString::fromUtf8(f.caption);
    QWidget* page = pages[f.page];
    QWidget* w = nullptr;
    switch (f.kind) {
      case Kind::Text: {
        auto* e = new QLineEdit(page);
        e->setMaxLength(f.width);
        w = e;
        break;
      }
      case Kind::Choice: {
        auto* cb = new QComboBox(page);
        // These texts are the stored values too, since save_data writes currentText. Rewording one
        // changes what goes into the column.
        cb->addItems({QStringLiteral("加权平均法"), QStringLiteral("指定批次法")});
        w = cb;
        break;
      }
      case Kind::Number: {
        auto* e = new ui::NumberEdit(page);
        e->setDecimals(f.width);
        // The tax rate is shown without decimals.
        e->setDisplayMask(QStringLiteral("0"));
        w = e;
        break;
      }
      case Kind::Switch:
        w = new QCheckBox(caption, page);
        break;
    }
    w->setObjectName(column);
    // Lower case makes the lookup independent of spelling, as the table mixes names such as "KG1"
    // and "isusesn".
    controls_.insert(column.toLower(), w);
    // A hidden control is still registered, because show_init and save_data pass its value through
    // it. It gets no place in a layout and no event filter.
    if (f.hidden) {
      w->hide();
      continue;
    }
    if (f.kind == Kind::Switch) {
      // Switches fill two columns from left to right: the fifth on a page has n = 4 and lands in
      // row 2, column 0. Hidden ones never reach this counter and so leave no gaps.
      const int n = switchCount[f.page]++;
      grids[f.page]->addWidget(w, n / 2, n % 2);
    } else {
      forms[f.page]->addRow(caption, w);
    }
    if (f.kind != Kind::Switch) w->installEventFilter(this);
  }

  // Tab goes down each page as it is laid out (the boxes above the switches),
  // then on to 确定.
  for (QWidget* page : pages) ui::tab_in_layout_order(page->layout());

  BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a box could then
  // press one. Here Enter is meant to move between the boxes.
  for (QPushButton* b : {BitBtn1, BitBtn2}) b->setAutoDefault(false);
  connect(BitBtn1, &QPushButton::clicked, this, &Txtpz::okClick);
  connect(BitBtn2, &QPushButton::clicked, this, &Txtpz::cancelClick);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl1);
  layout->addLayout(buttons);
}

// Gives null for a column that is not in kFields. Callers use the result unchecked, so they must
// pass names from the table.
QWidget* Txtpz::control(const QString& column) const { return controls_.value(column.toLower()); }

void Txtpz::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Shown again after being minimised (a spontaneous show), it keeps what is
  // being edited.
  if (!e->spontaneous()) show_init();
}

// Fills every control from row 1, hidden ones included. Without that row the boxes are blank and
// the switches off, and save_data later refuses to write.
void Txtpz::show_init() {
  ds_->load(account_db(), QStringLiteral("select * from xtpz where id=?"), {1});
  ds_->setUpdateTable(QStringLiteral("xtpz"), {QStringLiteral("id")});
  const bool hasRow = ds_->rowCount() > 0;
  for (const Field& f : kFields) {
    const QString column = QString::fromLatin1(f.column);
    QWidget* w = control(column);
    const QVariant v = hasRow ? ds_->value(0, column) : QVariant();
    switch (f.kind) {
      case Kind::Text:
        static_cast<QLineEdit*>(w)->setText(v.toString());
        break;
      case Kind::Choice: {
        auto* cb = static_cast<QComboBox*>(w);
        // A stored method outside the two standard ones is added to the list, so that saving
        // writes it back unchanged. An empty value matches no item and leaves nothing selected.
        if (cb->findText(v.toString()) < 0 && !v.toString().isEmpty()) cb->addItem(v.toString());
        cb->setCurrentIndex(cb->findText(v.toString()));
        break;
      }
      case Kind::Number:
        static_cast<ui::NumberEdit*>(w)->setValue(v);
        break;
      case Kind::Switch:
        static_cast<QCheckBox*>(w)->setChecked(db::to_flag(v));
        break;
    }
  }
  PageControl1->setCurrentIndex(0);
  control(QStringLiteral("DWJC"))->setFocus();
}

bool Txtpz::save_check() {
  for (const Field& f : kFields) {
    // Hidden numbers are not tested: the user could neither see nor correct them.
    if (f.kind != Kind::Number || f.hidden) continue;
    const QString column = QString::fromLatin1(f.column);
    auto* e = static_cast<ui::NumberEdit*>(control(column));
    const QVariant v = e->value();
    // A blank tax rate or price decimals box passes, as save_data puts in the default. Other blank
    // numbers, such as hsjexs, go on to the next test and are refused.
    if (v.isNull() && !empty_default(column).isNull()) continue;
    // Both ends are allowed: jhd_djbh_serial_bit with range 5 to 10 accepts 5 and 10 but refuses
    // 4.
    if (v.isNull() || v.toDouble() < f.min || v.toDouble() > f.max) {
      // The box may be on a page that is not showing, so it is brought forward before the message
      // names it.
      focus_on_page(e);
      show_info(plain_caption(f.caption) + QStringLiteral("必须在%1到%2之间。   ").arg(f.min).arg(f.max));
      return false;
    }
  }
  return true;
}

// Copies the controls into ds_ first and touches the database only afterwards. It does no range
// check of its own, so save_check must have passed. False means the row was missing or the write
// failed.
bool Txtpz::save_data() {
  if (ds_->rowCount() == 0) return false;
  for (const Field& f : kFields) {
    const QString column = QString::fromLatin1(f.column);
    QWidget* w = control(column);
    QVariant v;
    switch (f.kind) {
      case Kind::Text:
        v = static_cast<QLineEdit*>(w)->text();
        break;
      case Kind::Choice:
        v = static_cast<QComboBox*>(w)->currentText();
        break;
      case Kind::Number:
        v = static_cast<ui::NumberEdit*>(w)->value();
        // The default goes in before the whole-number conversion: a blank DJXS becomes 6, while a
        // column without a default stays null and is skipped below.
        if (v.isNull()) v = empty_default(column);
        // Whole-number columns get whole numbers.
        if (!v.isNull() && f.width == 0) v = static_cast<int>(v.toDouble());
        break;
      case Kind::Switch:
        v = static_cast<QCheckBox*>(w)->isChecked() ? 1 : 0;
        break;
    }
    if (v.isNull()) continue;  // hidden and unset: keep what is stored
    ds_->setValue(0, column, v);
  }
  db::Connection& c = account_db();
  try {
    db::Transaction t(c);
    // A switch of what saves may do waits for the saves in progress, which
    // read the settings under the header lock, and they for it.
    lock_header();
    c.lockTable(QStringLiteral("xtpz"));
    ds_->applyUpdates(c);
    t.commit();
  } catch (const db::DbError& e) {
    // The pending values stay in ds_ and in the controls, so 确定 can be pressed again without
    // retyping.
    show_message(e.message(), true);
    return false;
  }
  ds_->acceptUpdates();
  // Runs after the commit, so the settings are read from the row as stored.
  load_settings();
  show_status_bar();
  return true;
}

void Txtpz::okClick() {
  // The short circuit keeps save_data from running on values that failed the check.
  if (!save_check() || !save_data()) return;
  show_message(QStringLiteral("为保证配置生效,请重新登陆软件"));
  accept();
}

void Txtpz::cancelClick() {
  ds_->cancelUpdates();
  reject();
}

// Both accept and reject end here, so the row is dropped however the window closes. The next show
// loads it afresh.
void Txtpz::done(int r) {
  QDialog::done(r);
  ds_->clear();
}

void Txtpz::focus_on_page(QWidget* w) {
  // Climbs from the control through its parents until one is a tab page. The page must be current
  // before setFocus, since a widget on a page out of view cannot take the focus at once.
  for (QWidget* p = w; p; p = p->parentWidget()) {
    const int page = PageControl1->indexOf(p);
    if (page >= 0) {
      PageControl1->setCurrentIndex(page);
      break;
    }
  }
  w->setFocus();
}

// Enter walks the company page in the order a clerk fills it in.
QWidget* Txtpz::enterTarget(QWidget* from) const {
  const QString name = from->objectName();
  // Number boxes are handled before the table is consulted, so each of them leads to DJXS, and
  // DJXS to itself. From DWJC the path is DWQC, CZDH, CBHSFF, DZ, DH, SWDJH, KHH, SLL, DJXS; YB is
  // passed over, but joins the path at SWDJH when left with Enter.
  if (qobject_cast<ui::NumberEdit*>(from)) return control(QStringLiteral("DJXS"));
  if (name.startsWith(QLatin1String("userdefinename"))) return control(QStringLiteral("DWQC"));
  static const QHash<QString, QString> next = {
      {"DWJC", "DWQC"}, {"DWQC", "CZDH"}, {"CZDH", "CBHSFF"}, {"CBHSFF", "DZ"},
      {"DZ", "DH"},     {"DH", "SWDJH"},  {"SWDJH", "KHH"},   {"KHH", "SLL"},
      {"YB", "SWDJH"},
  };
  QString to = next.value(name);
  // A disabled combo box cannot take the focus, so the walk goes on to the box that follows it.
  if (to == QLatin1String("CBHSFF") && !control(to)->isEnabled()) to = QStringLiteral("DZ");
  return to.isEmpty() ? nullptr : control(to);
}

bool Txtpz::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // The cast holds because the filter is installed only on widgets. A handled Enter is
      // swallowed here; with no target the key takes its normal course.
      if (QWidget* to = enterTarget(static_cast<QWidget*>(o))) {
        focus_on_page(to);
        return true;
      }
    }
  }
  return QDialog::eventFilter(o, e);
}
