/*
 * Describes the member card table hyk once and builds both the list and the edit window from that
 * description. The list adds two buttons that change the current row of ADOQuery1 directly and
 * store it through write_now, without the edit window. A query shows the conditions window, which
 * leaves its set in result_conditions, and then reopens the list with that set rendered into the
 * statement.
 */
#include "masterdata/cards/cards.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "platform/db/values.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/login/widgets.h"
#include "shell/registry.h"
#include "shell/shared_state.h"

namespace {

using masterdata::FlatCheck;
using masterdata::FlatColumn;
using masterdata::FlatField;

// A new card is issued on the business date and runs for a year.
void new_card(db::Dataset& ds, int row) {
  const QDate day = login_date.date();
  ds.setValue(row, QStringLiteral("fkrq"), db::date_text(day));
  // A fixed 365 days, not a calendar year: across a leap day, a card issued on 1 March runs to 29
  // February.
  ds.setValue(row, QStringLiteral("yxrq"), db::date_text(day.addDays(365)));
}

// Thyk and Thyk1 both take this description. The code around it sets fkrq, yxrq, scrq, scje, ljje
// and sybz by name, so a column renamed here must be renamed there too.
const masterdata::FlatFamily kCards{
    .table = "hyk",
    .codeColumn = "kh",
    .nameColumn = "xm",
    .select = "select * from hyk order by kh",
    .kind = masterdata::CodeKind::MemberCard,
    .listCaption = "会员卡管理",
    .editCaption = "会员卡资料编辑",
    .columns = {{"kh", "卡号"}, {"fkrq", "发卡日期", FlatColumn::DateColumn},
                {"yxrq", "有效日期", FlatColumn::DateColumn}, {"xm", "姓名"}, {"ZJHM", "证件号码"},
                {"dh", "电话"}, {"zz", "住址"}, {"bz", "备注"}, {"sybz", "停用", FlatColumn::CheckColumn},
                {"scrq", "上次消费日期", FlatColumn::DateColumn}, {"scje", "上次消费金额", FlatColumn::Money},
                {"ljje", "累计金额", FlatColumn::Money}},
    .fields = {{"kh", "卡号*", "DBEdit1", 20, FlatField::Text},
               {"fkrq", "发卡日期*", "DBDateEdit1", 0, FlatField::OptionalDate},
               {"yxrq", "有效日期*", "DBDateEdit2", 0, FlatField::OptionalDate},
               {"xm", "姓名*", "DBEdit2", 60, FlatField::Text},
               {"ZJHM", "证件号码*", "DBEdit3", 30, FlatField::Text},
               {"dh", "电话", "DBEdit4", 20, FlatField::Text},
               {"zz", "地址", "DBEdit5", 60, FlatField::Text},
               {"bz", "备注", "DBEdit6", 200, FlatField::Text},
               {"sybz", "停用", "DBCheckBox1", 0, FlatField::Check},
               {"scrq", "上次消费日期", "DBText1", 0, FlatField::Shown},
               {"scje", "上次消费金额", "DBText2", 0, FlatField::Shown},
               {"ljje", "累计消费金额", "DBText3", 0, FlatField::Shown}},
    .nameMessage = "请输入姓名。   ",
    .queryAndPrint = true,
    .printKey = "hyk",
    // The number's uniqueness is tested once everything required is there.
    .checks = {{FlatCheck::Required, "kh", "请输入卡号。   "},
               {FlatCheck::Required, "xm", "请输入姓名。   "},
               {FlatCheck::Required, "ZJHM", "请输入证件号码。   "},
               {FlatCheck::Required, "fkrq", "请输入发卡日期。   "},
               {FlatCheck::Required, "yxrq", "请输入有效日期。   "},
               {FlatCheck::Taken, nullptr, "卡号重复,请重新输入。  "}},
    .newRowDefaults = new_card,
    .fillsMainArea = true,
};

}  // namespace

Thyk::Thyk(QWidget* parent) : FlatListBase(kCards, parent) {
  setObjectName(QStringLiteral("Thyk"));
  resize(980, 520);
  BitBtn7 = shell::make_button(this, QStringLiteral("BitBtn7"), QStringLiteral("清除消费"));
  BitBtn8 = shell::make_button(this, QStringLiteral("BitBtn8"), QStringLiteral("停用"));
  // Before 返回.
  buttons_->insertWidget(5, BitBtn7);
  // Position 6 already counts BitBtn7, inserted just before, so the two buttons stand side by
  // side; the order of the two calls matters.
  buttons_->insertWidget(6, BitBtn8);
  connect(BitBtn7, &QPushButton::clicked, this, &Thyk::clear_consumption);
  connect(BitBtn8, &QPushButton::clicked, this, &Thyk::toggle_stop);
}

masterdata::FlatEditBase* Thyk::edit_window() { return shell::window<Thyk1>(); }

// Expects the caller to have set the new values in ADOQuery1 already. If the database refuses
// them, the pending changes are cancelled before the message appears, so the list doesn't keep
// values that were not stored. The row is selected again in both cases.
void Thyk::write_now(int row) {
  try {
    write_changes();
  } catch (const db::DbError& e) {
    cancel_changes();
    show_message(e.message(), true);
  }
  select_row(row);
}

void Thyk::clear_consumption() {
  const int row = current_row();
  // A negative row means there is no current card, and nothing is written.
  if (row < 0) return;
  // The date becomes null, while the two amounts become 0 rather than null.
  ADOQuery1.setValue(row, QStringLiteral("scrq"), QVariant());
  ADOQuery1.setValue(row, QStringLiteral("scje"), 0.0);
  ADOQuery1.setValue(row, QStringLiteral("ljje"), 0.0);
  write_now(row);
}

void Thyk::toggle_stop() {
  const int row = current_row();
  if (row < 0) return;
  // Null is tested apart from the number so that an unset flag does not count as 0: 0 turns into
  // 1, 1 into 0 and null into 0.
  const QVariant v = ADOQuery1.value(row, QStringLiteral("sybz"));
  // Only an active card (0) is stopped; a stopped or unset one becomes active.
  const bool active = !v.isNull() && db::to_int64(v) == 0;
  ADOQuery1.setValue(row, QStringLiteral("sybz"), active ? 1 : 0);
  write_now(row);
}

void Thyk::apply_conditions(const shell::ConditionSet& set) {
  const shell::SqlCondition w = shell::render_sql(account_db(), set);
  // The condition 1=1 holds for every row and lets the rendered conditions follow as further
  // terms. The order by kh repeats that of kCards, so a filtered list keeps the same order.
  open_query(QStringLiteral(" select * from hyk where 1=1") + w.andClause() + QStringLiteral(" order by kh"),
             w.values);
}

void Thyk::query_click() {
  // result_conditions is read only after a confirmed dialog; after a cancel it may still hold the
  // set of an earlier query.
  if (masterdata::run_conditions(shell::window<Thyk2>())) apply_conditions(result_conditions);
}

Thyk1::Thyk1(QWidget* parent) : FlatEditBase(kCards, parent) { setObjectName(QStringLiteral("Thyk1")); }

Thyk2::Thyk2(QWidget* parent)
    : QueryConditionsBase({{"kh", "卡号", "Edit1", 20, true, true}, {"xm", "姓名", "Edit2", 60, true, true}}, parent) {
  setObjectName(QStringLiteral("Thyk2"));
  // box(0) and box(1) follow the order of the box list above, so reordering that list means
  // changing these two lines.
  Edit1 = box(0);
  Edit2 = box(1);
}
