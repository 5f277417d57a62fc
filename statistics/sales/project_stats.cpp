#include "statistics/sales/project_stats.h"

#include <QCheckBox>
#include <QPushButton>

#include "platform/db/connection.h"
#include "shell/dm1.h"
#include "shell/engine/lookups.h"
#include "shell/shared_state.h"

namespace statistics {

namespace {

const QString kOther = QStringLiteral("其它");

// Projects as a dimension of the trade statistics: all projects in code
// order, or the chosen one, then "其它"; the grid keeps the partner titles.
const TradeDimension kProjects = {"select bm,mc from project where 1=1", "bm", "bm", "b.project_bm",
                                  "单位编码", "单位名称", "项目", 2, true};

// "  项目：" and the project's name; "其它" as itself where the list asks for it.
QString project_label(const QString& code, bool others) {
  if (code.isEmpty()) return {};
  if (others && code == kOther) return QStringLiteral("  项目：") + code;
  if (lookup_code_name(QStringLiteral("project"), code, QStringLiteral("bm"))) return QStringLiteral("  项目：") + result2;
  return {};
}

}  // namespace

QVector<views::Source> project_sources(const db::Connection& c, const views::StatParams& p) {
  const QString project = p.para[kProjects.para];
  // Only the period: para3 is the project here, not a partner.
  const std::array<QString, 8> period{p.start(), p.end()};
  return side_sources(
      p.submode,
      [&](const QString& table, QVariantList& v) {
        // A chosen project reads every project under its code; only its own
        // code finds a row, so the row shows exactly that project, and
        // "其它" stays 0.
        return trade_statement(c, table, trade_sums(table), QString::fromLatin1(kProjects.key), period, false, v,
                               [&](const QString&, QString& sql, QVariantList& values) {
                                 if (project.isEmpty()) return;
                                 sql += QStringLiteral(" and ") + c.ciLike(QStringLiteral("b.project_bm"));
                                 values << db::like_prefix(project);
                               });
      },
      kOther);
}

void compute_project_stats(db::Connection& c, const views::StatParams& p, views::RowSet& rows, views::Computed& out) {
  const bool purchase = p.submode == 1;
  const QString side = purchase ? QStringLiteral("进货") : QStringLiteral("销售");
  out.caption = views::period_caption(side + QStringLiteral("统计 期间"), p.start(), p.end());
  out.titles.insert(QStringLiteral("jhsl"), side + QStringLiteral("数量"));
  out.titles.insert(QStringLiteral("jhje"), side + QStringLiteral("金额"));
  load_trade_rows(c, kProjects, p.para[kProjects.para], {"jhsl", "jhjj", "jhje", "se", "hsdj", "hsje"}, rows, out);
  merge_all(c, rows, project_sources(c, p));
  side_averages(rows);

  out.label = project_label(p.para[kProjects.para], false);
  out.printKey = QStringLiteral("dwjhtj");
  out.printVars = {{QStringLiteral("标题"), side},
                   {QStringLiteral("期间"), views::period_variable(out.caption, QStringLiteral("期"))},
                   {QStringLiteral("类型"), QString::fromUtf8(kProjects.type)},
                   {QStringLiteral("小标题"), out.label}};
}

views::Handover project_detail(const views::StatParams& p, const QString& code) {
  return {.paras = {p.start(), p.end(), code}, .mode = p.submode == 1 ? 1 : 2};
}

TradeList project_list(const QString& start, const QString& end, const QString& project, int mode) {
  return side_list(mode == 1 ? 1 : 2, start, end, project_label(project, true),
                   [&](const QString&, QString& sql, QVariantList& v) {
                     // Saves store an empty project as NULL.
                     if (project == kOther) {
                       sql += QStringLiteral(" and b.project_bm is null");
                     } else if (!project.isEmpty()) {
                       sql += QStringLiteral(" and b.project_bm=?");
                       v << project;
                     }
                   });
}

}  // namespace statistics

using namespace statistics;
using namespace views;

// ------------------------------------------------------------------ Tprojectjhtj

Tprojectjhtj::Tprojectjhtj(QWidget* parent)
    : Tdwjhtj(QStringLiteral("Tprojectjhtj"), QStringLiteral("项目进货统计"), trade_columns(), QStringLiteral("jhsl"),
              parent, QStringLiteral("Txzrqproject"), 3) {
  // The window reads open_submode only.
  pickerSetsMode_ = false;
}

void Tprojectjhtj::compute_rows(const StatParams& p, RowSet& rows, Computed& out) {
  compute_project_stats(account_db(), p, rows, out);
}

void Tprojectjhtj::after_compute() {
  CheckBox1->setChecked(false);
  BitBtn4->setVisible(false);
  // 期间 hands the window's side back to the shared state.
  open_submode = kept().submode;
}

bool Tprojectjhtj::filter() { return filter_codes(); }

bool Tprojectjhtj::detail() { return drill(QStringLiteral("Tprojectjhxsmx"), project_detail(kept(), current_code())); }

// ------------------------------------------------------------------ Tprojectjhxsmx

Tprojectjhxsmx::Tprojectjhxsmx(QWidget* parent)
    : Tjhxsmx(QStringLiteral("Tprojectjhxsmx"), QStringLiteral("项目购销明细"), QStringLiteral("projectjhxsmx"),
              parent) {}

TradeList Tprojectjhxsmx::read_list(const std::array<QString, 8>& para, int mode) const {
  return project_list(para[0], para[1], para[2], mode);
}
