// A new customer, a new contact, the customer categories, and what the
// follow-up windows share.
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QTextEdit>
#include <QTime>
#include <QVBoxLayout>

#include "masterdata/customers/customers.h"
#include "platform/db/values.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/prompter.h"
#include "shell/registry.h"
#include "shell/shared_state.h"

namespace customers {

// The gap before the dots is a full-width space, so text compared with this caption must use that
// same character.
const QString kCaption = QStringLiteral("提示　...");
const QString kDeleteCaption = QStringLiteral("删除记录...");

void tell(const QString& text) { shell::prompter().message(shell::BoxIcon::Information, kCaption, text); }

// Accepts a single bare address: one @ with at least one character on each side, and no
// whitespace, separators, quotes, slashes or percent signs. "a@b" passes, since no dot is asked
// for. "a@b@c" fails on the second @, "a@b,c@d" fails on the comma, and empty text fails because
// both sides need a character.
bool plain_mail_address(const QString& address) {
  // Being static, the pattern is compiled on the first call and reused afterwards.
  static const QRegularExpression re(QStringLiteral("^[^@\\s?&,;:<>\"'%/\\\\]+@[^@\\s?&,;:<>\"'%/\\\\]+$"));
  return re.match(address).hasMatch();
}

// Offered in an editable box, so a length outside this list can still be typed. The values are
// texts, and the chosen one is stored as it stands in contact.calltime.
QStringList call_lengths() {
  return {QStringLiteral("0.5"), QStringLiteral("1.0"), QStringLiteral("1.5"), QStringLiteral("2.0"),
          QStringLiteral("2.5"), QStringLiteral("3.0"), QStringLiteral("3.5"), QStringLiteral("4.0"),
          QStringLiteral("4.5"), QStringLiteral("5.0"), QStringLiteral("5.5"), QStringLiteral("6.0"),
          QStringLiteral("6.5"), QStringLiteral("7.0"), QStringLiteral("8.0"), QStringLiteral("9.0"),
          QStringLiteral("10"),  QStringLiteral("11"),  QStringLiteral("12"),  QStringLiteral("13"),
          QStringLiteral("14"),  QStringLiteral("15")};
}

QStringList typical_results() {
  return {QStringLiteral("传真资料"), QStringLiteral("发EMAIL"),  QStringLiteral("负责人不在"),
          QStringLiteral("口头同意"), QStringLiteral("上门拜访"), QStringLiteral("感情联络"),
          QStringLiteral("产品演示"), QStringLiteral("报价商议"), QStringLiteral("已下订单"),
          QStringLiteral("拜访无效")};
}

// The blank first entry makes a new box start empty, because a combo box selects its first item
// when items are added to an empty list.
QStringList titles() {
  return {QString(),           QStringLiteral("董事长"), QStringLiteral("总经理"), QStringLiteral("副总"),
          QStringLiteral("经理"), QStringLiteral("主任"),   QStringLiteral("职员"),   QStringLiteral("文员"),
          QStringLiteral("会计"), QStringLiteral("出纳"),   QStringLiteral("工人"),   QString()};
}

QStringList trades() {
  return {QString(),
          QStringLiteral("农业"),
          QStringLiteral("矿业"),
          QStringLiteral("制造业"),
          QStringLiteral("电力、燃气及水"),
          QStringLiteral("建筑业"),
          QStringLiteral("交通运输"),
          QStringLiteral("计算机服务和软件业"),
          QStringLiteral("批发和零售业"),
          QStringLiteral("住宿和餐饮业"),
          QStringLiteral("金融业"),
          QStringLiteral("房地产业"),
          QStringLiteral("商务服务业"),
          QStringLiteral("技术服务"),
          QStringLiteral("公共设施管理业"),
          QStringLiteral("服务业"),
          QStringLiteral("教育"),
          QStringLiteral("卫生福利业"),
          QStringLiteral("文化体育"),
          QStringLiteral("娱乐业"),
          QStringLiteral("公共管理"),
          QStringLiteral("国际组织"),
          QStringLiteral("电视广告")};
}

// The blank entry comes first, so a form that wants a default has to set it after filling the box,
// as TFnewcustomer does.
QStringList states() { return {QString(), QStringLiteral("潜在"), QStringLiteral("成交")}; }

QStringList relations() {
  return {QString(), QStringLiteral("潜在客户"), QStringLiteral("意向客户"), QStringLiteral("成交客户")};
}

// Reads the region names in code order, trimmed. A database error is swallowed here, so the caller
// gets whatever was read before it, possibly an empty list, and the form still opens.
QStringList region_names() {
  QStringList out;
  try {
    db::Query q = account_db().run(QStringLiteral("select dqmc from dqbm order by dqbm"));
    while (q.next()) out << q.value(0).toString().trimmed();
  } catch (const db::DbError&) {
  }
  return out;
}

}  // namespace customers

namespace {

// Dates are stored as text in this form. Year first with zero padding means that text order is
// also date order: "2024-09-30" sorts before "2024-10-01".
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Makes a named line edit. A positive byte count is handed on as the input limit, while 0 leaves
// the box unlimited, as for search text and read-only boxes. GBK uses two bytes for a Chinese
// character and one for ASCII, so 60 bytes amount to 30 Chinese characters.
QLineEdit* line(QWidget* parent, const QString& name, int bytes) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  if (bytes > 0) shell::limit_gbk_bytes(e, bytes);
  return e;
}

// With editable false, setCurrentText() can only pick an existing item. With true it also takes
// free or blank text, which the clearing and default-setting code relies on.
QComboBox* combo(QWidget* parent, const QString& name, const QStringList& items, bool editable) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(editable);
  c->addItems(items);
  return c;
}

}  // namespace

// ---------------------------------------------------------------------------
// TFnewcustomer

TFnewcustomer::TFnewcustomer(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFnewcustomer"));
  setWindowTitle(QStringLiteral("增加客户信息"));
  resize(640, 520);
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("保存"));
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
  BitBtn3 = shell::make_button(this, QStringLiteral("BitBtn3"), QStringLiteral("退出"));
  auto* toolbar = new QHBoxLayout;
  for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3}) toolbar->addWidget(b);
  toolbar->addStretch();

  auto* info = new QGroupBox(QStringLiteral("客户信息"), this);
  Edit1 = line(info, QStringLiteral("Edit1"), 100);
  Edit2 = line(info, QStringLiteral("Edit2"), 60);
  Edit3 = line(info, QStringLiteral("Edit3"), 30);
  ComboBox1 = combo(info, QStringLiteral("ComboBox1"), customers::titles(), true);
  Edit4 = line(info, QStringLiteral("Edit4"), 40);
  Edit5 = line(info, QStringLiteral("Edit5"), 40);
  Edit6 = line(info, QStringLiteral("Edit6"), 40);
  Edit7 = line(info, QStringLiteral("Edit7"), 10);
  Edit8 = line(info, QStringLiteral("Edit8"), 100);
  Edit9 = line(info, QStringLiteral("Edit9"), 100);
  // Starting text, set once in the constructor. It is saved as the website if the user leaves it
  // alone, and clear_boxes() does not bring it back.
  Edit9->setText(QStringLiteral("www"));
  Edit10 = line(info, QStringLiteral("Edit10"), 200);
  // Left empty here because FormShow() loads the regions each time the dialog is shown.
  ComboBox2 = combo(info, QStringLiteral("ComboBox2"), {}, true);
  ComboBox3 = combo(info, QStringLiteral("ComboBox3"), customers::trades(), true);
  // Hidden from the user, yet save() writes its text to customer.add2 and clear_boxes() empties
  // it.
  Edit11 = line(info, QStringLiteral("Edit11"), 100);
  Edit11->hide();
  Memo1 = new QTextEdit(info);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setTabChangesFocus(true);
  auto* g = new QGridLayout(info);
  // The order of this table decides the place on the grid, two caption and box pairs to a row. The
  // captions are narrow literals decoded with fromUtf8(), so they have to be UTF-8 in the compiled
  // program.
  const std::pair<const char*, QWidget*> boxes[] = {
      {"客户全称", Edit1}, {"简称", Edit2},   {"负责人", Edit3},  {"职务", ComboBox1}, {"电话", Edit4},
      {"手机", Edit5},     {"传真", Edit6},   {"邮编", Edit7},    {"e-mail", Edit8},    {"网址", Edit9},
      {"地址", Edit10},    {"地区", ComboBox2}, {"行业", ComboBox3}};
  int i = 0;
  for (const auto& [caption, box] : boxes) {
    // The caption goes to column 0 or 2 and its box one column to the right. For i = 5, the mobile
    // number, that is row 2, columns 2 and 3. The last entry, i = 12, lands in row 6, which leaves
    // row 7 free for the profile text. A fifteenth entry would collide with it.
    g->addWidget(new QLabel(QString::fromUtf8(caption), info), i / 2, (i % 2) * 2);
    g->addWidget(box, i / 2, (i % 2) * 2 + 1);
    ++i;
  }
  g->addWidget(new QLabel(QStringLiteral("客户简介"), info), 7, 0);
  g->addWidget(Memo1, 7, 1, 1, 3);

  auto* state = new QGroupBox(QStringLiteral("客户状态"), this);
  // Takes the category name, either typed or filled in by TFkhfl::confirm(). The limit matches
  // that of the name box in TFkhfl.
  Edit12 = line(state, QStringLiteral("Edit12"), 60);
  Button1 = shell::make_button(state, QStringLiteral("Button1"), QStringLiteral(">>>"));
  ComboBox4 = combo(state, QStringLiteral("ComboBox4"), customers::relations(), true);
  // Replaces the blank first item as the default. The box is editable, so the text would be shown
  // even if it were missing from the list.
  ComboBox4->setCurrentText(QStringLiteral("潜在客户"));
  ComboBox5 = combo(state, QStringLiteral("ComboBox5"), customers::states(), true);
  ComboBox5->setCurrentText(QStringLiteral("潜在"));
  Edit13 = line(state, QStringLiteral("Edit13"), 20);
  // Disabled, so the user cannot type here; save() still stores its text in customer.collectman.
  Edit13->setEnabled(false);
  DateTimePicker1 = new QDateEdit(state);
  ui::limit_date_range(DateTimePicker1);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1->setCalendarPopup(true);
  DateTimePicker1->setDisplayFormat(kDateFormat);
  auto* s = new QGridLayout(state);
  s->addWidget(new QLabel(QStringLiteral("客户分类"), state), 0, 0);
  auto* cat = new QHBoxLayout;
  cat->addWidget(Edit12);
  cat->addWidget(Button1);
  s->addLayout(cat, 0, 1);
  s->addWidget(new QLabel(QStringLiteral("客户关系"), state), 0, 2);
  s->addWidget(ComboBox4, 0, 3);
  s->addWidget(new QLabel(QStringLiteral("交易状态"), state), 1, 0);
  s->addWidget(ComboBox5, 1, 1);
  s->addWidget(new QLabel(QStringLiteral("建档人员"), state), 1, 2);
  s->addWidget(Edit13, 1, 3);
  s->addWidget(new QLabel(QStringLiteral("新建日期"), state), 2, 0);
  s->addWidget(DateTimePicker1, 2, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(toolbar);
  layout->addWidget(info, 1);
  layout->addWidget(state);

  connect(BitBtn1, &QPushButton::clicked, this, &TFnewcustomer::save);
  connect(BitBtn2, &QPushButton::clicked, this, &TFnewcustomer::clear_boxes);
  connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button1, &QPushButton::clicked, this, &TFnewcustomer::choose_category);
}

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored. Skipping them keeps the date the user has picked from being reset to today.
void TFnewcustomer::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

// Refreshes what can go stale between showings, the date and the region list, and leaves the other
// boxes as they were.
void TFnewcustomer::FormShow() {
  DateTimePicker1->setDate(QDate::currentDate());
  // Clearing the combo box also wipes its text, so the region is kept aside and put back once the
  // list is filled. As the box is editable, a region that has since left the table still returns.
  const QString region = ComboBox2->currentText();
  ComboBox2->clear();
  ComboBox2->addItem(QString());
  ComboBox2->addItems(customers::region_names());
  ComboBox2->setCurrentText(region);
  Edit1->setFocus();
}

// Checks the two required names, looks for duplicates and inserts the customer. Returns true after
// the commit and false on each refusal or database error, having told the user either way. The
// dialog stays open and its boxes stay filled.
bool TFnewcustomer::save() {
  const QString full = Edit1->text().trimmed();
  const QString shortName = Edit2->text().trimmed();
  // Names made of blanks count as empty, because the trimmed texts are tested.
  if (full.isEmpty() || shortName.isEmpty()) {
    customers::tell(QStringLiteral("<客户全称><简称>不能为空！"));
    return false;
  }
  db::Connection& c = account_db();
  try {
    db::Transaction t(c);
    // The count shares a transaction with the insert. A match on either name is enough to refuse:
    // a new full name with a short name already in the table gives n = 1 and ends here, before any
    // commit.
    const qint64 n = db::to_int64(c.scalar(
        QStringLiteral("select count(*) from customer where namefull=? or nameshort=?"), {full, shortName}));
    if (n > 0) {
      customers::tell(QStringLiteral("<客户全称>或<简称>在客户记录中已存在，请查看一下！"));
      return false;
    }
    // The 21 values are matched to the columns by position, so a change to one list needs the same
    // change in the other. The order is not that of the boxes: fax (Edit6) comes before the mobile
    // number (Edit5), which goes to add1. ComboBox5 fills step and ComboBox4 fills relation.
    c.exec(QStringLiteral("insert into customer (namefull,nameshort,keyman,tel,fax,add1,postcode,email,website,"
                          "address,city,keytitle,calling,step,collectdate,relation,collectman,sort,xsdb,add2,"
                          "resume) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
           {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), Edit6->text(), Edit5->text(),
            Edit7->text(), Edit8->text(), Edit9->text(), Edit10->text(), ComboBox2->currentText(),
            ComboBox1->currentText(), ComboBox3->currentText(), ComboBox5->currentText(),
            DateTimePicker1->date().toString(kDateFormat), ComboBox4->currentText(), Edit13->text(),
            Edit12->text(), czy_name.trimmed(), Edit11->text(), Memo1->toPlainText()});
    t.commit();
  } catch (const db::DbError&) {
    customers::tell(QStringLiteral("提交失败！"));
    return false;
  }
  customers::tell(QStringLiteral("成功提交！"));
  return true;
}

// Blanks the boxes, including the defaults set in the constructor, but leaves the date alone. The
// combo boxes lose their text and keep their lists.
void TFnewcustomer::clear_boxes() {
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11, Edit12, Edit13})
    e->clear();
  for (QComboBox* b : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5}) b->setCurrentText(QString());
  Memo1->clear();
}

void TFnewcustomer::choose_category() {
  TFkhfl* w = shell::window<TFkhfl>();
  // Tells TFkhfl where to deliver the choice. It must be set before exec(), which does not return
  // until the dialog closes, because confirm() reads it while the dialog is open.
  w->Label3->setText(QStringLiteral("2"));
  w->exec();
}

// ---------------------------------------------------------------------------
// TFnewcontact

TFnewcontact::TFnewcontact(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFnewcontact"));
  setWindowTitle(QStringLiteral("添加客户联系记录"));
  resize(560, 460);
  Edit1 = line(this, QStringLiteral("Edit1"), 0);
  Button1 = shell::make_button(this, QStringLiteral("Button1"), QStringLiteral("搜索>>"));
  Button2 = shell::make_button(this, QStringLiteral("Button2"), QStringLiteral("添加新客户"));
  ComboBox1 = combo(this, QStringLiteral("ComboBox1"), {}, false);
  Edit2 = line(this, QStringLiteral("Edit2"), 30);
  Edit3 = line(this, QStringLiteral("Edit3"), 0);
  Edit4 = line(this, QStringLiteral("Edit4"), 0);
  Edit5 = line(this, QStringLiteral("Edit5"), 0);
  Edit6 = line(this, QStringLiteral("Edit6"), 0);
  // Shown for reference and filled by choose(). Edit2 stays editable, as the person spoken to may
  // differ from the one on the customer's record.
  for (QLineEdit* e : {Edit3, Edit4, Edit5, Edit6}) e->setReadOnly(true);
  Memo1 = new QTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setTabChangesFocus(true);
  ComboBox2 = combo(this, QStringLiteral("ComboBox2"), {}, true);
  Button3 = shell::make_button(this, QStringLiteral("Button3"), QStringLiteral("<<"));
  ComboBox3 = combo(this, QStringLiteral("ComboBox3"), customers::typical_results(), false);
  ComboBox4 = combo(this, QStringLiteral("ComboBox4"), customers::call_lengths(), true);
  // Adding the items selected the first length, "0.5". Blanking the text keeps a call from being
  // recorded with a length nobody entered.
  ComboBox4->setCurrentText(QString());
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("保存"));

  auto* g = new QGridLayout(this);
  g->addWidget(new QLabel(QStringLiteral("客户查找"), this), 0, 0);
  g->addWidget(Edit1, 0, 1);
  g->addWidget(Button1, 0, 2);
  g->addWidget(Button2, 0, 3);
  g->addWidget(new QLabel(QStringLiteral("客户全称"), this), 1, 0);
  g->addWidget(ComboBox1, 1, 1, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("联 系 人"), this), 2, 0);
  g->addWidget(Edit2, 2, 1);
  g->addWidget(new QLabel(QStringLiteral("电    话"), this), 3, 0);
  g->addWidget(Edit3, 3, 1);
  g->addWidget(new QLabel(QStringLiteral("传    真"), this), 3, 2);
  g->addWidget(Edit4, 3, 3);
  g->addWidget(new QLabel(QStringLiteral("手    机"), this), 4, 0);
  g->addWidget(Edit5, 4, 1);
  g->addWidget(new QLabel(QStringLiteral("邮箱地址"), this), 4, 2);
  g->addWidget(Edit6, 4, 3);
  g->addWidget(new QLabel(QStringLiteral("联系记录"), this), 5, 0);
  g->addWidget(Memo1, 5, 1, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("联系结果"), this), 6, 0);
  g->addWidget(ComboBox2, 6, 1);
  g->addWidget(Button3, 6, 2);
  g->addWidget(ComboBox3, 6, 3);
  g->addWidget(new QLabel(QStringLiteral("通话时长"), this), 7, 0);
  g->addWidget(ComboBox4, 7, 1);
  g->addWidget(BitBtn1, 8, 3);

  connect(Button1, &QPushButton::clicked, this, &TFnewcontact::search);
  // Nothing is handed back from the new customer dialog, so a customer added there has to be found
  // with a search before a contact can be saved.
  connect(Button2, &QPushButton::clicked, this, [] { shell::window<TFnewcustomer>()->exec(); });
  // Copies a typical result into the editable box, replacing its text. save() reads ComboBox2, so
  // a selection in ComboBox3 has no effect until this button is pressed.
  connect(Button3, &QPushButton::clicked, this, [this] { ComboBox2->setCurrentText(ComboBox3->currentText()); });
  connect(BitBtn1, &QPushButton::clicked, this, &TFnewcontact::save);
  // activated is emitted for a choice made by the user, not for setCurrentIndex(). That is why
  // search() calls choose() itself.
  connect(ComboBox1, &QComboBox::activated, this, &TFnewcontact::choose);
  connect(Edit1, &QLineEdit::returnPressed, this, &TFnewcontact::search);
}

void TFnewcontact::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The spontaneous check matters here because FormShow() resets recorded_: restoring a minimised
  // window must not allow the same contact to be saved again.
  if (!e->spontaneous()) FormShow();
}

void TFnewcontact::FormShow() {
  recorded_ = false;
  Edit1->setFocus();
}

// Fills ComboBox1 with the customers whose full name matches and selects the first one. Blank
// search text is refused before anything is cleared, so an earlier selection survives it.
void TFnewcontact::search() {
  const QString text = Edit1->text().trimmed();
  if (text.isEmpty()) {
    customers::tell(QStringLiteral("请输入要找的客户的关键字！"));
    return;
  }
  db::Connection& c = account_db();
  // The old selection is dropped before the query runs. If the search finds nothing or fails,
  // custID_ stays empty and save() refuses, instead of recording the contact against the previous
  // customer.
  ComboBox1->clear();
  custID_.clear();
  nameshort_.clear();
  try {
    db::Query q = c.run(QStringLiteral("select custID,namefull,nameshort,keyman from customer where ") +
                            c.ciLike(QStringLiteral("namefull")) + QStringLiteral(" order by custID"),
                        {db::like_contains(text)});
    // Each item shows the full name and carries custID and nameshort as its data, in the order in
    // which choose() takes them apart.
    while (q.next())
      ComboBox1->addItem(q.value(1).toString().trimmed(),
                         QStringList{q.value(0).toString(), q.value(2).toString()});
  } catch (const db::DbError& e) {
    show_message(e.message(), true);
    return;
  }
  if (ComboBox1->count() > 0) {
    ComboBox1->setCurrentIndex(0);
    choose(0);
  }
}

// Makes the item at index the customer for save() and loads the contact details from the table.
void TFnewcontact::choose(int index) {
  const QStringList keys = ComboBox1->itemData(index).toStringList();
  // An index without item data, such as -1, yields an empty list, and the current selection is
  // kept.
  if (keys.size() < 2) return;
  custID_ = keys[0];
  nameshort_ = keys[1];
  try {
    db::Query q = account_db().run(QStringLiteral("select * from customer where custID=?"), {custID_.toLongLong()});
    if (!q.next()) return;
  Edit2->setText(q.value(QStringLiteral("keyman")).toString());
  Edit3->setText(q.value(QStringLiteral("tel")).toString());
  Edit4->setText(q.value(QStringLiteral("fax")).toString());
  // The mobile number is kept in customer.add1, where TFnewcustomer::save() puts it.
  Edit5->setText(q.value(QStringLiteral("add1")).toString());
    Edit6->setText(q.value(QStringLiteral("email")).toString());
  } catch (const db::DbError& e) {
    show_message(e.message(), true);
  }
}

// Needs a customer picked through search(). Stores the contact and the customer's last contact
// date together, and returns true once both are committed.
bool TFnewcontact::save() {
  if (custID_.isEmpty()) {
    customers::tell(QStringLiteral("请输入客户查询关键字,查出客户来产生联系！"));
    return false;
  }
  if (recorded_) {
    // One contact per showing: a second click must not record it twice.
    customers::tell(QStringLiteral("这条联系记录已经提交，请重新打开本窗口再添加。"));
    return false;
  }
  // The clock is read once, so the time, the contact date and the customer's lastdate agree even
  // when saving runs across midnight.
  const QDateTime now = QDateTime::currentDateTime();
  db::Connection& c = account_db();
  try {
    db::Transaction t(c);
    // calltime receives the length of the call from ComboBox4, while the time of day goes to add1
    // as 24-hour text such as "15:04:05". In this table add1 is therefore not a phone number, as
    // it is in customer.
    c.exec(QStringLiteral("insert into contact (custID,nameshort,contactman,saywords,result,calltime,xsdb,add1,"
                          "contactdate) values (?,?,?,?,?,?,?,?,?)"),
           {custID_.toLongLong(), nameshort_, Edit2->text().trimmed(), Memo1->toPlainText(), ComboBox2->currentText(),
            ComboBox4->currentText(), czy_name.trimmed(), now.toString(QStringLiteral("hh:mm:ss")),
            now.date().toString(kDateFormat)});
    // Runs in the same transaction as the insert, so lastdate moves forward only together with a
    // stored contact.
    c.exec(QStringLiteral("update customer set lastdate=? where custID=?"),
           {now.date().toString(kDateFormat), custID_.toLongLong()});
    t.commit();
  } catch (const db::DbError&) {
    customers::tell(QStringLiteral("提交失败！"));
    return false;
  }
  // Set after the commit, so a failed attempt can be repeated in the same showing. FormShow()
  // resets it.
  recorded_ = true;
  customers::tell(QStringLiteral("提交成功！"));
  return true;
}

// ---------------------------------------------------------------------------
// TFkhfl

TFkhfl::TFkhfl(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFkhfl"));
  setWindowTitle(QStringLiteral("客户分类"));
  resize(420, 420);
  Edit1 = line(this, QStringLiteral("Edit1"), 20);
  Edit2 = line(this, QStringLiteral("Edit2"), 60);
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("保存"));
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("修改"));
  BitBtn3 = shell::make_button(this, QStringLiteral("BitBtn3"), QStringLiteral("删除"));
  BitBtn4 = shell::make_button(this, QStringLiteral("BitBtn4"), QStringLiteral("退出"));
  BitBtn5 = shell::make_button(this, QStringLiteral("BitBtn5"), QStringLiteral("确定"));
  // A hidden label used as a variable: its text names the window that confirm() writes to.
  Label3 = new QLabel(this);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->hide();
  // The view reads from the ADOQuery1 member, so reloading that member in FormShow() is what
  // changes the rows on display.
  DBGrid1 = shell::make_list_view(this, QStringLiteral("DBGrid1"), &ADOQuery1,
                                   {{QStringLiteral("flbm"), QStringLiteral("分类编码")},
                                    {QStringLiteral("flmc"), QStringLiteral("分类名称")}});
  auto* boxes = new QHBoxLayout;
  boxes->addWidget(new QLabel(QStringLiteral("编码"), this));
  boxes->addWidget(Edit1);
  boxes->addWidget(new QLabel(QStringLiteral("名称"), this));
  boxes->addWidget(Edit2);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn5, BitBtn4}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(boxes);
  layout->addLayout(buttons);
  layout->addWidget(DBGrid1, 1);
  connect(BitBtn1, &QPushButton::clicked, this, &TFkhfl::add);
  connect(BitBtn2, &QPushButton::clicked, this, &TFkhfl::modify);
  connect(BitBtn3, &QPushButton::clicked, this, &TFkhfl::remove);
  connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
  connect(BitBtn5, &QPushButton::clicked, this, &TFkhfl::confirm);
  connect(DBGrid1, &QTableView::doubleClicked, this, &TFkhfl::copy_row);
}

void TFkhfl::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

// Serves both as the show handler and as the reload after add(), modify() and remove(). It moves
// the selection back to the first row.
void TFkhfl::FormShow() {
  try {
    ADOQuery1.load(account_db(), QStringLiteral("select * from khfl order by flbm"));
  } catch (const db::DbError& e) {
    // Drops the earlier rows, so that a failed load does not leave old categories to be edited or
    // chosen. The row count is then 0 and no row gets selected.
    ADOQuery1.clear();
    show_message(e.message(), true);
  }
  if (ADOQuery1.rowCount() > 0) DBGrid1->selectRow(0);
}

// Gives the current grid row, or row 0 if there is no valid one. With an empty list the result is
// -1, which the callers test before they touch the model.
int TFkhfl::current_row() const {
  const QModelIndex i = DBGrid1->currentIndex();
  if (i.isValid() && i.row() < ADOQuery1.rowCount()) return i.row();
  return ADOQuery1.rowCount() > 0 ? 0 : -1;
}

void TFkhfl::copy_row() {
  const int r = current_row();
  if (r < 0) return;
  Edit1->setText(ADOQuery1.text(r, QStringLiteral("flbm")));
  Edit2->setText(ADOQuery1.text(r, QStringLiteral("flmc")));
}

// Validates a category for add() and modify(). ownCode is the code the row already has, so
// renaming "01" without changing its code does not count as a duplicate of itself. The lookup can
// throw DbError, so callers keep this call inside their try block.
bool TFkhfl::check(const QString& code, const QString& name, const QString& ownCode) {
  if (code != ownCode &&
      !account_db().scalar(QStringLiteral("select 1 from khfl where flbm=?"), {code}).isNull()) {
    customers::tell(QStringLiteral("分类编码重复"));
    return false;
  }
  if (code.isEmpty() || name.isEmpty()) {
    shell::prompter().message(shell::BoxIcon::Information, QStringLiteral("提示..."),
                              QStringLiteral("编码与名称不能为空"));
    return false;
  }
  return true;
}

bool TFkhfl::add() {
  const QString code = Edit1->text().trimmed();
  const QString name = Edit2->text().trimmed();
  try {
    // A new row has no code of its own, so an empty one is passed and any code that was entered is
    // looked up. An empty code equals it, skips the lookup and is refused by the test for empty
    // fields.
    if (!check(code, name, QString())) return false;
    account_db().exec(QStringLiteral("insert into khfl (flbm,flmc) values (?,?)"), {code, name});
  } catch (const db::DbError& e) {
    show_message(e.message(), true);
    return false;
  }
  // Reached after a successful insert. On a refusal or error the boxes keep their text, so the
  // user can correct it.
  Edit1->clear();
  Edit2->clear();
  FormShow();
  return true;
}

// Writes the boxes' texts to the current grid row; copy_row() fills those boxes on a double click.
bool TFkhfl::modify() {
  const int r = current_row();
  if (r < 0) return false;
  // The stored code is the key for the update, since the code itself may change. With "03" in the
  // grid and "05" in the box, check() looks up "05", then the row where flbm is "03" becomes "05".
  const QString own = ADOQuery1.text(r, QStringLiteral("flbm"));
  const QString code = Edit1->text().trimmed();
  const QString name = Edit2->text().trimmed();
  try {
    if (!check(code, name, own)) return false;
    account_db().exec(QStringLiteral("update khfl set flbm=?, flmc=? where flbm=?"), {code, name, own});
  } catch (const db::DbError& e) {
    show_message(e.message(), true);
    return false;
  }
  Edit1->clear();
  Edit2->clear();
  FormShow();
  return true;
}

void TFkhfl::remove() {
  const int r = current_row();
  if (r < 0) return;
  if (!shell::prompter().question(shell::BoxIcon::Question, QStringLiteral("删除..."),
                                  QStringLiteral(" 确定要删除当前记录吗?"), true))
    return;
  try {
    // Customers that carry the category keep its name.
    account_db().exec(QStringLiteral("delete from khfl where flbm=?"), {ADOQuery1.text(r, QStringLiteral("flbm"))});
  } catch (const db::DbError& e) {
    show_message(e.message(), true);
  }
  // Reloads after a failed delete too, so the grid shows what the table really holds.
  FormShow();
}

// Delivers the category name, not its code, to the window that asked and closes the dialog. With
// an empty list nothing is written, but the dialog still closes as accepted.
void TFkhfl::confirm() {
  const int r = current_row();
  if (r >= 0) {
    const QString name = ADOQuery1.text(r, QStringLiteral("flmc"));
    // "2", set by TFnewcustomer::choose_category(), selects the new customer dialog. Any other
    // text sends the name to TFclient_track.
    if (Label3->text() == QLatin1String("2")) shell::window<TFnewcustomer>()->Edit12->setText(name);
    else shell::window<TFclient_track>()->Edit1->setText(name);
  }
  accept();
}
