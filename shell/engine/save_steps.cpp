/*
 * Holds the steps that saving and reversing documents share: checks that run before anything is
 * written, then changes to drafts, pending lines, orders, last prices and invoice records. The
 * checks answer with a refusal text or a CheckFailure, empty when the document passes;
 * check_written tests the values row by row and then looks up all the codes it gathered. The
 * writing steps run on the account_db() connection and never begin or commit, so the caller's
 * transaction has to hold them together. Order steps lock prindxdd before they touch an order, and
 * dropping invoice records takes the header lock before billtrack; new steps must keep that order.
 */
#include "shell/engine/save_steps.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "platform/text/gbk.h"
#include "platform/text/numfmt.h"
#include "schema/schema.h"
#include "shell/dm1.h"
#include "shell/engine/doc_rows.h"
#include "shell/engine/documents.h"
#include "shell/engine/master_uses.h"
#include "shell/guard.h"
#include "shell/shared_state.h"

namespace shell {

const QString kDraftSavedElsewhere = QStringLiteral("该草稿单已经被保存，请重新打开。  ");
const QString kSaveFailed = QStringLiteral("数据库出错，单据没有保存。  ");
const QString kReversalFailed = QStringLiteral("数据库出错，单据没有红冲。  ");
const QString kOrderChanged = QStringLiteral("订单已经被修改，请重新选择订单。  ");

namespace {

// Only the line tables of the fixed kind lists reach the SQL text.
const QString& line_table(int djlx) {
  // The name is joined into statements as text, not bound, so a kind without a line table has to
  // throw here before any SQL is built.
  const DocKind* k = find_doc_kind(djlx);
  if (!k || k->line_table.isEmpty()) throw db::DbError(QStringLiteral("no line table for kind %1").arg(djlx));
  return k->line_table;
}

// Like line_table, throws for an unknown kind, so callers can use the returned line table in SQL
// without testing it.
const OrderKind& order_kind(int djlx) {
  const OrderKind* k = find_order_kind(djlx);
  if (!k) throw db::DbError(QStringLiteral("unknown order kind %1").arg(djlx));
  return *k;
}

// A field as a refusal names it: the captions of the document windows; a
// header's je is the document's total.
QString field_name(const QString& column, bool header) {
  // Serves goods lines, opening stock and invoice records alike, and also headers whose column has
  // no caption of its own.
  static const QHash<QString, QString> lines = {
      {"sl", "数量"},       {"fzsl", "辅助数量"}, {"dj", "单价"},       {"je", "金额"},
      {"zk", "折扣"},       {"zkdj", "折扣单价"}, {"zkje", "折扣金额"}, {"sll", "税率"},
      {"sj", "税金"},       {"hsdj", "含税单价"}, {"hsje", "含税金额"}, {"kpje", "开票金额"},
      {"cbjj", "成本价"},   {"jhsl", "交货数量"}, {"jsje", "结算金额"}, {"bz", "备注"},
      {"ph", "批号"},       {"sptm", "商品条码"}, {"ckmc", "仓库名称"}, {"taxflag", "标志"},
      {"spbm", "商品编码"}, {"ckbm", "仓库编码"}, {"bm", "编码"},         {"scrq", "生产日期"},
      {"rq", "日期"},
      // Opening stock, goods at partners and opening money.
      {"qcsl", "期初数量"}, {"qckcsl", "期初数量"}, {"qckcje", "期初金额"}, {"qccbjj", "期初均价"},
      {"kcsl", "库存数量"}, {"kcje", "库存金额"}, {"jj", "成本价"},     {"qccbje", "期初金额"},
      {"cbje", "成本金额"}, {"qcdxjj", "代销均价"}, {"qcdxje", "代销金额"}, {"dxjj", "代销均价"},
      {"dxje", "代销金额"}, {"qcys", "期初应收金额"}, {"qcyf", "期初应付金额"}, {"qmys", "应收余额"},
      {"qmyf", "应付余额"}, {"qcye", "期初金额"}, {"qmye", "余额"},
      // Invoice records.
      {"kpsl", "开票数量"}, {"xsje", "销售金额"}, {"xssl", "销售数量"}, {"wkpje", "未开票金额"},
      {"wkpsl", "未开票数量"}, {"comment", "备注"}};
  static const QHash<QString, QString> headers = {
      {"je", "合计金额"},   {"sfje", "收付金额"}, {"ye", "余额"},         {"yhje", "优惠金额"},
      {"taxje", "税金"},    {"zhekou", "折扣"},   {"zy", "说明"},         {"djbh", "单据编号"},
      {"kh", "会员卡号"},   {"zdr", "制单人"},    {"project_mc", "项目名称"}, {"djgs", "单据格式"},
      {"dwbm", "单位编码"}, {"jsr", "经手人"},    {"bmbm", "部门"},       {"xjyhbm", "账户"},
      {"ckbm", "仓库"},     {"ckbm2", "仓库"},    {"project_bm", "项目"},     {"rq", "日期"},
      {"skrq", "收款日期"}, {"money", "开票金额"}};
  // The header captions come first because some columns read differently there: `rq` is 单据日期's
  // plain 日期 in both, but `je` is 合计金额 on a header and 金额 on a line.
  if (header) {
    if (const auto it = headers.constFind(column); it != headers.constEnd()) return *it;
  }
  // A column without a caption is named by its own column name, so a refusal always has something
  // to point at.
  return lines.value(column, column);
}

// Rows count from 0 in the code and from 1 for the user: row 2 gives "第3行", and -1, the header,
// gives no prefix.
QString line_prefix(int row) { return row < 0 ? QString() : QStringLiteral("第%1行").arg(row + 1); }

// The numbers and texts of one row against its table's columns; `row` -1
// for the header.
QString check_values(const QHash<QString, schema::ColumnType>& columns, const QVariantMap& values, int row) {
  // QVariantMap iterates in key order, so of several bad values in a row the one with the
  // alphabetically first column is reported.
  for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
    const auto c = columns.constFind(it.key());
    // Keys that are no column of the table, such as marks a window keeps on its lines, are not
    // written and so not tested; nulls have nothing to measure.
    if (c == columns.constEnd() || it.value().isNull()) continue;
    if (c->kind == schema::ColumnType::Number) {
      bool ok = false;
      const double v = it.value().toDouble(&ok);
      if (ok && !text::number_in_range(v))
        return line_prefix(row) + field_name(it.key(), row < 0) + QStringLiteral("超出范围。  ");
    } else if (c->kind == schema::ColumnType::Date) {
      // A date a box let through or a copy carried: only the boxes' range is
      // written.
      const QDate d = db::to_date(it.value());
      if (d.isValid() && !text::date_in_range(d))
        return line_prefix(row) + field_name(it.key(), row < 0) + text::kDateOutOfRangeAfterName;
    } else if (c->kind == schema::ColumnType::Text) {
      // The length limit is in GBK bytes, not characters. The cheap test comes first: with a width
      // of 20, a text of 10 characters takes at most 20 bytes and passes unmeasured, while one of
      // 11 is measured by gbk_length.
      const QString s = it.value().toString();
      // No character takes more than two bytes.
      if (s.size() * 2 > c->width && text::gbk_length(s) > c->width)
        return line_prefix(row) + field_name(it.key(), row < 0) + QStringLiteral("不能超过%1个字节。  ").arg(c->width);
    }
  }
  return QString();
}

// The records a document posts to or is filed under.
bool checked_kind(CodeKind k) {
  // Uses of any other kind are left out of checked_uses, so a missing record of such a kind does
  // not refuse a save. A kind added here is looked up on every save whose tables use it.
  switch (k) {
    case CodeKind::Partner:
    case CodeKind::Warehouse:
    case CodeKind::Account:
    case CodeKind::Goods:
    case CodeKind::Employee:
    case CodeKind::Department:
    case CodeKind::Project:
      return true;
    default:
      return false;
  }
}

// The codes a document names, each once, in the order first met.
struct Codes {
  // `list` keeps the order for the refusal and `seen` drops repeats; the kind is part of the key
  // because a goods item and a partner may share the same code.
  QList<QPair<CodeKind, QString>> list;
  QSet<QPair<int, QString>> seen;
};

// The uses of a table whose records a save checks.
const QList<const Use*>& checked_uses(const QString& table) {
  // Built once, at the first call. It keeps pointers into uses(), which therefore has to return a
  // list that lasts and does not change.
  static const QHash<QString, QList<const Use*>> by_table = [] {
    QHash<QString, QList<const Use*>> out;
    for (const Use& u : uses())
      if (checked_kind(u.kind)) out[QLatin1String(u.table)] << &u;
    return out;
  }();
  static const QList<const Use*> none;
  // Only the lookup is lowered, so the table names in uses() must be in lower case to be found.
  const auto it = by_table.constFind(table.toLower());
  return it == by_table.constEnd() ? none : *it;
}

// The codes a row names, by the uses of its table.
void collect_codes(const QList<const Use*>& table_uses, const QVariantMap& row, Codes& codes) {
  for (const Use* u : table_uses) {
    // A column may name a record only under certain conditions of the row; a use that does not
    // apply must not have its value looked up.
    if (!use_applies(*u, row)) continue;
    const QString code = value_of(row, u->column).toString().trimmed();
    // Empty codes are not missing ones: whether a field must be filled is decided by checks such
    // as check_priced_header.
    if (code.isEmpty() || codes.seen.contains({int(u->kind), code})) continue;
    codes.seen.insert({int(u->kind), code});
    codes.list << QPair<CodeKind, QString>(u->kind, code);
  }
}

// The first code that names no record, with its kind; none when all do.
// One statement asks every master table at once (a few, for very many
// codes).
std::optional<QPair<CodeKind, QString>> missing_code(const Codes& codes) {
  QMap<int, QVariantList> by_kind;
  for (const auto& c : codes.list) by_kind[int(c.first)] << c.second;
  QSet<QPair<int, QString>> found;
  QStringList parts;
  QVariantList values;
  // Runs the parts gathered so far as one statement and empties both lists, so that the question
  // marks and the bound values stay matched for the next batch.
  auto ask = [&] {
    if (parts.isEmpty()) return;
    db::Query q = account_db().run(parts.join(QStringLiteral(" union all ")), values);
    while (q.next()) found.insert({q.value(0).toInt(), q.value(1).toString()});
    parts.clear();
    values.clear();
  };
  for (auto it = by_kind.constBegin(); it != by_kind.constEnd(); ++it) {
    const Master& m = master(CodeKind(it.key()));
    const QVariantList& wanted = it.value();
    // Long lists are cut into pieces of kInListChunk codes, each its own part of the union.
    for (qsizetype from = 0; from < wanted.size(); from += kInListChunk) {
      const qsizetype before = values.size();
      const QString& marks =
          in_list_marks(wanted, from, std::min<qsizetype>(kInListChunk, wanted.size() - from), values);
      // Each kind's part for each list size made once: every save asks.
      static QHash<QPair<int, qsizetype>, QString> made;
      // The number of values is taken from what in_list_marks appended, not from the codes left,
      // since that is what the marks in the text must match.
      const QPair<int, qsizetype> shape(it.key(), values.size() - before);
      auto part = made.constFind(shape);
      if (part == made.constEnd())
        part = made.insert(shape, QStringLiteral("select %1, %2 from %3 where %2 in (%4)")
                                      .arg(it.key())
                                      .arg(QLatin1String(m.codeColumn), QLatin1String(m.table), marks));
      parts << *part;
      // Tested after each part is added, so a statement is sent once it holds four full chunks'
      // worth of values.
      if (values.size() >= 4 * kInListChunk) ask();
    }
  }
  // Asks for what remains below that limit; for most documents this is the only statement.
  ask();
  // Goes through the codes in the order they were met, not in the order the database answered, so
  // the same document gives the same refusal each time.
  for (const auto& c : codes.list)
    if (!found.contains({int(c.first), c.second})) return c;
  return std::nullopt;
}

}  // namespace

QString check_written(const QString& header_table, const QVariantMap& header, const QString& line_table,
                      const QList<QVariantMap>& lines) {
  const auto& line_columns = schema::table_columns(line_table);
  // Only tables with a `spbm` column have blank goods rows to pass over; in others every row is
  // checked.
  const bool goods_lines = line_columns.contains(QStringLiteral("spbm"));
  const QList<const Use*>& line_uses = checked_uses(line_table);
  Codes codes;
  collect_codes(checked_uses(header_table), header, codes);
  for (int row = 0; row < lines.size(); ++row) {
    const QVariantMap& line = lines[row];
    // A row without goods is skipped for values and codes alike, but still counts in the row
    // number a refusal shows, which matches the row in the list given.
    if (goods_lines && !has_goods(line)) continue;
    if (QString refused = check_values(line_columns, line, row); !refused.isEmpty()) return refused;
    collect_codes(line_uses, line, codes);
  }
  if (QString refused = check_values(schema::table_columns(header_table), header, -1); !refused.isEmpty())
    return refused;
  // Comes last because it is the only test here that asks for records in the database. Header
  // codes were collected first, so a missing partner is named before missing goods.
  if (const auto missing = missing_code(codes))
    return record_missing(missing->first, missing->second);
  return QString();
}

const QString kOkflagRefused = QStringLiteral("系统处于期初建帐状态，不能过帐，请先开帐");

// Empty means posting is allowed, as with the other refusal texts.
QString posting_refused() { return sys_config.okflag ? QString() : kOkflagRefused; }

// The log gets the step's name and the database's own message; the user gets the general text with
// the cause added by with_cause.
QString save_failed(const char* what, const db::DbError& e) {
  qWarning("%s: %s", what, e.what());
  return with_cause(kSaveFailed, e);
}

QString reversal_failed(const char* what, const db::DbError& e) {
  qWarning("%s: %s", what, e.what());
  return with_cause(kReversalFailed, e);
}

// Returns the first failure with the field it belongs to. `line_warehouse_switch` is an index into
// KG: with that switch on, the header may leave its warehouse empty. `staff_fields` and
// `project_field` turn on the tests for department, handler and project, which also depend on
// their own switches.
std::optional<CheckFailure> check_priced_header(const QVariantMap& h, int line_warehouse_switch, bool staff_fields,
                                                bool project_field) {
  if (text_of(h, "djbh").isEmpty()) return CheckFailure{QStringLiteral("单据编号不能为空。  "), "djbh"};
  const QDate rq = date_of(h.value("rq"));
  // The day itself is allowed: only a date before the opening date is refused, and likewise for
  // the last monthly closing below.
  if (min_rq.isValid() && rq < min_rq.date())
    return CheckFailure{QStringLiteral("单据日期不能小于开帐日期。  "), "rq"};
  if (min_rq2.isValid() && rq < min_rq2.date())
    return CheckFailure{QStringLiteral("单据日期不能小于上次月结日期。  "), "rq"};
  if (text_of(h, "dwbm").isEmpty()) return CheckFailure{QStringLiteral("供货单位不能为空。  "), "dwbm"};
  if (!sys_config.KG[line_warehouse_switch] && text_of(h, "ckbm").isEmpty())
    return CheckFailure{QStringLiteral("仓库不能为空。  "), "ckbm"};
  if (staff_fields && sys_config.KG[8] && text_of(h, "bmbm").isEmpty())
    return CheckFailure{QStringLiteral("部门不能为空。  "), "bmbm"};
  if (staff_fields && sys_config.KG[7] && text_of(h, "jsr").isEmpty())
    return CheckFailure{QStringLiteral("经手人不能为空。  "), "jsr"};
  if (staff_fields && project_field && sys_config.KG[12] && sys_config.KG[15] && text_of(h, "project_bm").isEmpty())
    return CheckFailure{QStringLiteral("项目不能为空。  "), "project_bm"};
  const double paid = number_of(h, "sfje");
  // Rounding to 6 decimals first keeps a calculation remainder such as -0.0000001 from counting as
  // a negative payment, or a positive one from asking for an account.
  if (text::round6(paid) < 0) return CheckFailure{QStringLiteral("付款金额不能小于0。  "), "sfje"};
  if (text::round6(paid) > 0 && text_of(h, "xjyhbm").isEmpty())
    return CheckFailure{QStringLiteral("付款账户不能为空。  "), "sfje"};
  return std::nullopt;
}

// Nothing in `h` or `lines` changes until every test has passed, so a refused document goes back
// as it came. `amount` is the line key that is summed into the total.
std::optional<CheckFailure> check_return_document(QVariantMap& h, QList<QVariantMap>& lines, const char* amount) {
  if (auto failure = check_priced_header(h, 0, true, false)) return failure;
  int goods = 0;
  double sum = 0;
  for (const QVariantMap& line : lines) {
    if (!has_goods(line)) continue;
    if (text::round6(number_of(line, "sl")) <= 0)
      return CheckFailure{QStringLiteral("数量不能小于等于0。  "), "lines"};
    ++goods;
    sum += number_of(line, amount);
  }
  if (goods == 0) return CheckFailure{QStringLiteral("没有录入入库商品。  "), "lines"};
  // Goods lines are numbered 1, 2, 3 without gaps: with goods in rows 0 and 2 only, they get `hh`
  // 1 and 2.
  int n = 0;
  for (QVariantMap& line : lines)
    if (has_goods(line)) line["hh"] = ++n;
  sum = text::round6(sum);
  h["je"] = sum;
  // The balance still open: a total of 100 with 30 paid leaves 70.
  h["ye"] = text::round6(sum - number_of(h, "sfje"));
  for (const char* key : {"jsr", "xjyhbm", "bmbm"}) h[key] = null_if_empty(h.value(key));
  return std::nullopt;
}

// Explains a draft that could not be taken: document_gone's text goes first, and only when it has
// none is the draft said to be saved elsewhere.
QString finished_draft_refusal(qint64 id) {
  const QString gone = document_gone(id);
  return gone.isEmpty() ? kDraftSavedElsewhere : gone;
}

bool drop_finished_draft(int djlx, qint64 id) {
  // No id mark (keep_ids_given): the caller writes the document again under
  // this same id in this transaction.
  const QString& lines = line_table(djlx);
  db::Connection& c = account_db();
  // The delete is also the test: `draft=1` matches only while the document is still a draft, so if
  // another workstation finished it first no row goes, and false returns with its lines untouched.
  if (c.execAffected(QStringLiteral("delete from prindx where id=? and djlx=? and draft=1"), {id, djlx}) != 1)
    return false;
  c.exec(QStringLiteral("delete from %1 where id=?").arg(lines), {id});
  return true;
}

// `dj` is the caller's price, not the line's own, and the amount is that price times the quantity:
// 3 at 2.5 stores 7.5. The line number is copied, so the pending line keeps its source line's
// `hh`.
void write_pending_line(int kind, qint64 pending_id, const QVariantMap& line, double dj) {
  const QString& table = line_table(kind);
  const double sl = number_of(line, "sl");
  // Either keeps the line's own production date (none when it has none):
  // the batch a specific-batch goods item is issued from is found by it.
  const QDate scrq = date_of(line.value("scrq"));
  account_db().exec(QStringLiteral("insert into %1 (id,hh,spbm,scrq,ph,sl,dj,je,bz,fzsl) "
                                   "values (?,?,?,?,?,?,?,?,?,?)")
                        .arg(table),
                    {pending_id, line.value("hh"), text_of(line, "spbm"), stored_date(scrq),
                     text_of(line, "ph"), sl, dj, sl * dj,
                     line.value("bz").isNull() ? QString() : line.value("bz").toString(), number_of(line, "fzsl")});
}

bool credit_order_line(int order_kind_djlx, qint64 order, int hh, const QString& spbm, double qty) {
  const QString& lines = order_kind(order_kind_djlx).line_table;
  db::Connection& c = account_db();
  // The order lock: an order window rewriting this order waits, or is waited for.
  c.lockTable(QStringLiteral("prindxdd"));
  // The order may have been rewritten since it was chosen, its lines
  // renumbered: the credited line must still hold these goods.
  const QVariant held = c.scalar(QStringLiteral("select spbm from %1 where id=? and hh=?").arg(lines), {order, hh});
  if (held.isNull() || held.toString().trimmed() != spbm) return false;
  // The quantity is added in SQL to what the row holds now, so earlier deliveries are kept.
  c.exec(QStringLiteral("update %1 set jhsl=jhsl+? where id=? and hh=?").arg(lines), {qty, order, hh});
  c.exec(QStringLiteral("update prindxdd set yzxbz=1 where id=?"), {order});
  // Completion is judged on the totals of the order, read after the credit: lines of 10 and 5 with
  // 10 and 5 delivered leave 0, which sets `wcbz`.
  db::Query q = c.run(QStringLiteral("select sum(sl), sum(jhsl) from %1 where id=?").arg(lines), {order});
  if (q.next() && text::round6(q.value(0).toDouble() - q.value(1).toDouble()) <= 0)
    c.exec(QStringLiteral("update prindxdd set wcbz=1 where id=?"), {order});
  return true;
}

// The counterpart of credit_order_line: `qty` has to be the amount that was credited. `wcbz` is
// cleared without adding up again; the next credit decides it anew.
void undo_order_line(int order_kind_djlx, qint64 order, int hh, double qty) {
  const QString& lines = order_kind(order_kind_djlx).line_table;
  db::Connection& c = account_db();
  c.lockTable(QStringLiteral("prindxdd"));  // the order lock, as the save
  c.exec(QStringLiteral("update %1 set jhsl=jhsl-? where id=? and hh=?").arg(lines), {qty, order, hh});
  c.exec(QStringLiteral("update prindxdd set wcbz=0 where id=?"), {order});
}

// One row per goods and partner holds both a buying and a selling side, and `side` picks the
// columns written. Returns go to a table of their own, so they do not replace the price of an
// ordinary document.
void record_last_price(PriceSide side, const QString& spbm, const QString& spmc, const QString& dwbm,
                       const QString& dwmc, double price, double discount, const QString& stamp, bool returns) {
  const bool buy = side == PriceSide::Buy;
  const QString table = returns ? QStringLiteral("pricetracktuihuo") : QStringLiteral("pricetrack");
  const QString mine = buy ? QStringLiteral("buy") : QStringLiteral("sale");
  const QString other = buy ? QStringLiteral("sale") : QStringLiteral("buy");
  db::Connection& c = account_db();
  const int changed = c.execAffected(
      QStringLiteral("update %2 set %1price=?, %1discount=?, %1datetime=? where spbm=? and wldwbm=?").arg(mine, table),
      {price, discount, stamp, spbm, dwbm});
  // No row yet: the other side starts at price 0, discount 1 and no time, and a later call for
  // that side finds this row and updates it.
  if (changed == 0)
    c.exec(QStringLiteral("insert into %3 (spbm,spmc,wldwbm,wldwmc,%2price,%2discount,%2datetime,"
                          "%1price,%1discount,%1datetime) values (?,?,?,?,0,1,'',?,?,?)")
               .arg(mine, other, table),
           {spbm, spmc, dwbm, dwmc, price, discount, stamp});
}

// Adds the records up again instead of subtracting, so the total is right whatever was deleted
// before; with no records left coalesce gives 0. It updates an existing total row and creates
// none.
void recount_invoiced_total(const QVariant& ckbm, const QVariant& spbm) {
  account_db().exec(QStringLiteral("update billtrackspbmsumtable set "
                                   "kpje=coalesce((select sum(kpje) from billtrackspbm where ckbm=? and spbm=?),0), "
                                   "kpsl=coalesce((select sum(kpsl) from billtrackspbm where ckbm=? and spbm=?),0) "
                                   "where ckbm=? and spbm=?"),
                    {ckbm, spbm, ckbm, spbm, ckbm, spbm});
}

void drop_invoice_records(qint64 prindx_id) {
  db::Connection& c = account_db();
  // The invoice steps' locks, in their order: the caller holds the header's.
  lock_header();
  c.lockTable(QStringLiteral("billtrack"));
  // The warehouse and goods pairs must be read before the deletes, because afterwards nothing
  // tells which totals to recount.
  const QList<QVariantMap> named = read_rows(
      QStringLiteral("select distinct s.ckbm, s.spbm from billtrackspbm s, billtrack b "
                     "where b.prindx_id=? and s.billtrack_id=b.id"),
      {prindx_id});
  // Detail records go before their billtrack rows, since they are found through them.
  c.exec(QStringLiteral("delete from billtrackspbm where billtrack_id in (select id from billtrack where prindx_id=?)"),
         {prindx_id});
  c.exec(QStringLiteral("delete from billtrack where prindx_id=?"), {prindx_id});
  // Its invoiced amount is the sum of its records: none are left.
  c.exec(QStringLiteral("update prindx set kpje=0 where id=?"), {prindx_id});
  // Runs after the deletes so that each sum leaves out this document's records; `distinct` above
  // means one recount per pair.
  for (const QVariantMap& r : named) recount_invoiced_total(r.value("ckbm"), r.value("spbm"));
}

}  // namespace shell
