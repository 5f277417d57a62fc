#include "shell/dialogs/tcfdj.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "schema/schema.h"
#include "platform/text/numfmt.h"
#include "platform/ui/numberedit.h"
#include "shell/boxes.h"
#include "shell/dialogs/batch_lines.h"
#include "shell/engine/doc_rows.h"
#include "shell/dm1.h"
#include "shell/frame/line_math.h"
#include "shell/login/widgets.h"
#include "shell/shared_state.h"

namespace {

// The line tables the split serves, by document kind. The sales bill and the
// retail bill lines carry their own warehouse, and all but the retail bill
// lines a tax flag: the new part keeps both, so that a later batch change or
// reversal moves it in the line's warehouse (the one it was posted in too)
// and the document's tax stays.
struct LineTable {
  int kind;
  const char* table;
  bool warehouse;
  bool taxflag;
};
constexpr LineTable kLineTables[] = {
    {2, "jhthd", false, true}, {4, "xsd", true, true}, {5, "xsthd", false, true},
    {7, "lsd", true, false},   {8, "lsthd", false, true},
};

const LineTable* line_table(int kind) {
  for (const LineTable& t : kLineTables)
    if (t.kind == kind) return &t;
  return nullptr;
}

const QString kCents = QStringLiteral("0.##");

double part(const ui::NumberEdit* e) { return db::to_double(e->value()); }

}  // namespace

namespace shell {

QString split_line_table(int kind) {
  const LineTable* t = line_table(kind);
  return t ? QString::fromLatin1(t->table) : QString();
}

void split_document_line(db::Connection& c, const BatchLine& shown, double q1, double q2) {
  const LineTable* t = line_table(shown.kind);
  if (!t) throw db::DbError(QStringLiteral("no line table for document kind %1").arg(shown.kind));
  const qint64 id = shown.id;
  const int hh = shown.hh;
  const QString table = QString::fromLatin1(t->table);
  QStringList kept{QStringLiteral("spbm"), QStringLiteral("cbjj"), QStringLiteral("ph"), QStringLiteral("dj"),
                   QStringLiteral("zk"),   QStringLiteral("zkdj"), QStringLiteral("sll"), QStringLiteral("hsdj"),
                   QStringLiteral("yyid"), QStringLiteral("yyhh"), QStringLiteral("gzckbm"),
                   // Both parts were posted by the line's one posting, under its rule.
                   QStringLiteral("jdzbz")};
  if (t->warehouse) kept << QStringLiteral("ckbm") << QStringLiteral("ckmc");
  if (t->taxflag) kept << QStringLiteral("taxflag");

  db::Transaction tr(c);
  // The header lock first, as every write of the books; under it the line
  // must still be the one shown (not moved to another batch meanwhile), its
  // quantity the two parts together.
  BatchLine asked = shown;
  asked.sl = q1 + q2;
  batch_line_under_lock(asked);
  // Two workstations splitting lines of one document would both count the
  // same lines and take the same new number.
  c.lockTable(table);
  QVariantList copied;
  QVariant scrq;
  double cbjj = 0, dj = 0, zkdj = 0, sll = 0, hsdj = 0, je = 0, zkje = 0, sj = 0, hsje = 0;
  {
    db::Query q = c.run(QStringLiteral("select %1, scrq, je, zkje, sj, hsje from %2 where id=? and hh=?")
                            .arg(kept.join(QStringLiteral(", ")), table),
                        {id, hh});
    if (!q.next()) throw db::DbError(QStringLiteral("line %1 of document %2 not found").arg(hh).arg(id));
    for (int i = 0; i < kept.size(); ++i) copied << q.value(i);
    const QVariant d = q.value(QStringLiteral("scrq"));
    scrq = d.isNull() ? QVariant() : QVariant(db::datetime_text(db::to_datetime(d)));
    cbjj = db::to_double(q.value(QStringLiteral("cbjj")));
    dj = db::to_double(q.value(QStringLiteral("dj")));
    zkdj = db::to_double(q.value(QStringLiteral("zkdj")));
    sll = db::to_double(q.value(QStringLiteral("sll")));
    hsdj = db::to_double(q.value(QStringLiteral("hsdj")));
    je = db::to_double(q.value(QStringLiteral("je")));
    zkje = db::to_double(q.value(QStringLiteral("zkje")));
    sj = db::to_double(q.value(QStringLiteral("sj")));
    hsje = db::to_double(q.value(QStringLiteral("hsje")));
  }
  // The second part's amounts at cents; the line keeps the rest, so the two
  // together keep the line's amounts to the cent.
  const double je2 = round_mask(q2 * dj, kCents);
  const double zkje2 = round_mask(q2 * zkdj, kCents);
  const double sj2 = round_mask(sll / 100 * zkje2, kCents);
  const double hsje2 = round_mask(q2 * hsdj, kCents);
  const int next = static_cast<int>(db::to_int64(c.scalar(QStringLiteral("select count(*) from %1 where id=?").arg(table), {id}))) + 1;

  // Each part carries the cost amount of its own quantity.
  c.exec(QStringLiteral("update %1 set sl=?, je=?, zkje=?, sj=?, hsje=?, cbje=? where id=? and hh=?").arg(table),
         {q1, je - je2, zkje - zkje2, sj - sj2, hsje - hsje2, schema::cost_amount(q1, cbjj), id, hh});
  QStringList columns{QStringLiteral("id"), QStringLiteral("hh")};
  columns << kept << QStringLiteral("scrq") << QStringLiteral("sl") << QStringLiteral("je") << QStringLiteral("zkje")
          << QStringLiteral("sj") << QStringLiteral("hsje");
  QVariantList values{id, next};
  values << copied << scrq << q2 << je2 << zkje2 << sj2 << hsje2;
  columns << QStringLiteral("cbje");
  values << schema::cost_amount(q2, cbjj);
  QStringList marks;
  for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
  c.exec(QStringLiteral("insert into %1 (%2) values (%3)")
             .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
         values);
  tr.commit();
}

}  // namespace shell

Tcfdj::Tcfdj(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tcfdj"));
  setWindowTitle(QStringLiteral("拆分单据"));
  auto label = [this](const QString& name, const QString& caption) {
    auto* l = new QLabel(caption, this);
    l->setObjectName(name);
    return l;
  };
  auto quantity = [this](const QString& name) {
    auto* e = new ui::NumberEdit(this);
    e->setObjectName(name);
    e->setDecimals(6);
    e->setAllowNegative(true);  // a negative part gets its message, not a dead key
    e->setDisplayMask(QStringLiteral("0.######"));
    e->setMinimumWidth(110);
    return e;
  };
  Label6 = label(QStringLiteral("Label6"), QString());
  Label7 = label(QStringLiteral("Label7"), QString());
  Label8 = label(QStringLiteral("Label8"), QString());
  Label9 = label(QStringLiteral("Label9"), QString());
  Label10 = label(QStringLiteral("Label10"), QString());
  Edit1 = quantity(QStringLiteral("Edit1"));
  Edit1->setEnabled(false);
  Edit2 = quantity(QStringLiteral("Edit2"));
  Edit3 = quantity(QStringLiteral("Edit3"));
  BitBtn1 = shell::make_button(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"), true);
  BitBtn2 = shell::make_button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));

  auto* info = new QGridLayout;
  const QList<QPair<QString, QLabel*>> rows{{QStringLiteral("商品编码："), Label6},
                                            {QStringLiteral("商品名称："), Label7},
                                            {QStringLiteral("进价："), Label8},
                                            {QStringLiteral("批号："), Label9},
                                            {QStringLiteral("生产日期："), Label10}};
  for (int i = 0; i < rows.size(); ++i) {
    info->addWidget(label(QStringLiteral("Label%1").arg(i + 1), rows[i].first), i, 0);
    info->addWidget(rows[i].second, i, 1);
  }
  info->setColumnStretch(1, 1);
  auto* parts = new QHBoxLayout;
  parts->addWidget(label(QStringLiteral("Label11"), QStringLiteral("销售数量：")));
  parts->addWidget(Edit1);
  parts->addWidget(label(QStringLiteral("Label12"), QStringLiteral("＝")));
  parts->addWidget(Edit2);
  parts->addWidget(label(QStringLiteral("Label13"), QStringLiteral("＋")));
  parts->addWidget(Edit3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(info);
  layout->addLayout(parts);
  layout->addLayout(buttons);

  for (ui::NumberEdit* e : {Edit2, Edit3}) {
    e->installEventFilter(this);
    connect(e, &QLineEdit::editingFinished, this, [e] {
      if (e->isEmpty()) e->setValue(0);
    });
  }
  connect(BitBtn1, &QPushButton::clicked, this, &Tcfdj::BitBtn1Click);
  // The close box acts as 取消.
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void Tcfdj::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void Tcfdj::FormShow() {
  result_flag = 0;
  id_ = open_id;
  kind_ = cfdj_para1;
  hh_ = cfdj_para2;
  Label6->setText(para1);
  Label7->setText(para2);
  Label8->setText(para5);
  Label9->setText(para3);
  Label10->setText(para4);
  total_ = result_price;
  // The line as shown, which the split finds unchanged under its lock.
  shown_ = shell::BatchLine{};
  shown_.kind = kind_;
  shown_.id = id_;
  shown_.hh = hh_;
  shown_.spbm = para1;
  shown_.spmc = para2;
  shown_.ph = para3;
  shown_.scrq = para4.isEmpty() ? QDate() : QDate::fromString(para4, QStringLiteral("yyyy-MM-dd"));
  shown_.cbjj = para5.toDouble();
  shown_.ckbm = para6;
  shown_.sl = total_;
  Edit1->setValue(total_);
  Edit2->setValue(0);
  Edit3->setValue(0);
  Edit2->setFocus();
  Edit2->selectAll();
}

bool Tcfdj::eventFilter(QObject* o, QEvent* e) {
  // Enter goes from the first part to the second and from there to 确定.
  if (e->type() == QEvent::KeyPress && (o == Edit2 || o == Edit3)) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      auto* edit = static_cast<ui::NumberEdit*>(o);
      if (edit->isEmpty()) edit->setValue(0);
      if (o == Edit2) {
        Edit3->setFocus();
        Edit3->selectAll();
      } else {
        BitBtn1->setFocus();
      }
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

void Tcfdj::BitBtn1Click() {
  const double q1 = part(Edit2);
  const double q2 = part(Edit3);
  if (text::round6(q1) <= 0 || text::round6(q2) <= 0) {
    show_info(QStringLiteral("拆分的数量不能小于等于0。"));
    return;
  }
  if (text::round6(q1 + q2) != text::round6(total_)) {
    show_info(QStringLiteral("拆分的数量加起来与原数量不符。"));
    return;
  }
  try {
    shell::split_document_line(account_db(), shown_, q1, q2);
  } catch (const db::DbError& e) {
    show_message(e.message(), true);
    return;
  }
  result_flag = 1;
  accept();
}
