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

// "  项目：" and the project's name; "其它" as itself where the list asks for it.
QString project_label(const QString& code, bool others) {
  if (code.isEmpty()) return {};
  if (others && code == kOther) return QStringLiteral("  项目：") + code;
  if (lookup_code_name(QStringLiteral("project"), code, QStringLiteral("bm"))) return QStringLiteral("  项目：") + result2;
  return {};
}

}  // namespace

QVector<Source> project_sources(const db::Connection& c, const StatParams& p) {
  const QString project = p.para[2];
  // A chosen project reads every project under its code; only its own code
  // finds a row, so the row shows exactly that project, and "其它" stays 0.
  return side_sources(
      p.submode, p.start(), p.end(), [](const QString&) { return QStringLiteral("b.project_bm"); },
      [&](const QString&, QString& sql, QVariantList& v) {
        if (project.isEmpty()) return;
        sql += QStringLiteral(" and ") + c.ciLike(QStringLiteral("b.project_bm"));
        v << db::like_prefix(project);
      },
      kOther);
}

void compute_project_stats(db::Connection& c, const StatParams& p, RowSet& rows, Computed& out) {
  const bool purchase = p.submode == 1;
  const QString side = purchase ? QStringLiteral("进货") : QStringLiteral("销售");
  out.caption = period_caption(side + QStringLiteral("统计 期间"), p.start(), p.end());
  out.titles.insert(QStringLiteral("jhsl"), side + QStringLiteral("数量"));
  out.titles.insert(QStringLiteral("jhje"), side + QStringLiteral("金额"));
  out.titles.insert(QStringLiteral("bm"), QStringLiteral("单位编码"));
  out.titles.insert(QStringLiteral("mc"), QStringLiteral("单位名称"));

  QString sql = QStringLiteral("select bm,mc from project");
  QVariantList v;
  if (!p.para[2].isEmpty()) {
    sql += QStringLiteral(" where bm=?");
    v << p.para[2];
  }
  rows.load(c, rows_then_other(sql, v), v, QStringLiteral("bm"), {"jhsl", "jhjj", "jhje", "se", "hsdj", "hsje"});
  for (const Source& s : project_sources(c, p)) merge(c, rows, s);
  side_averages(rows);

  out.label = project_label(p.para[2], false);
  out.printKey = QStringLiteral("dwjhtj");
  out.printVars = {{QStringLiteral("标题"), side},
                   {QStringLiteral("期间"), period_variable(out.caption, QStringLiteral("期"))},
                   {QStringLiteral("类型"), QStringLiteral("项目")},
                   {QStringLiteral("小标题"), out.label}};
}

Handover project_detail(const StatParams& p, const QString& code) {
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

// ------------------------------------------------------------------ Tprojectjhtj

Tprojectjhtj::Tprojectjhtj(QWidget* parent)
    : Tdwjhtj(QStringLiteral("Tprojectjhtj"), QStringLiteral("项目进货统计"), QStringLiteral("Txzrqproject"), 3, parent) {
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
