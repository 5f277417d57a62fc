#include "shell/print/print.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTableView>

#include "platform/db/datasetmodel.h"
#include "platform/ui/grid.h"
#include "shell/mainform.h"
#include "shell/print/tprintform.h"
#include "shell/registry.h"
#include "shell/shared_state.h"

namespace shell {
namespace {

// Document kinds whose lines name goods (spbm) or money items (bm).
bool goodsKind(const QString& k) {
  static const QStringList kinds = [] {
    QStringList l{"1", "2", "4", "5", "7", "8", "28", "29", "30", "31", "40", "100", "200"};
    for (int i = 9; i <= 20; ++i) l << QString::number(i);
    return l;
  }();
  return kinds.contains(k);
}

bool itemKind(const QString& k) {
  static const QStringList kinds{"21", "22", "24", "25", "26", "27"};
  return kinds.contains(k);
}

}  // namespace

bool drop_blank_rows(db::Dataset& ds, const QString& djlx) {
  QString col;
  if (goodsKind(djlx)) col = QStringLiteral("spbm");
  else if (itemKind(djlx)) col = QStringLiteral("bm");
  else return false;
  // A list without the column keeps its rows (its caller named a kind by mistake).
  if (!ds.hasColumn(col)) return false;
  ds.deleteEmptyRows(col);
  return true;
}

report::Variables print_variables() {
  report::Variables v{
      {QStringLiteral("本单位名称"), sys_config.DWQC}, {QStringLiteral("本单位地址"), sys_config.DZ},
      {QStringLiteral("本单位电话"), sys_config.DH},   {QStringLiteral("本单位帐号"), sys_config.KHH},
      {QStringLiteral("本单位税号"), sys_config.SWDJH}, {QStringLiteral("本单位邮编"), sys_config.YB},
  };
  const int n = qMin(print_var_count, static_cast<int>(qMin(print_var_names.size(), print_var_values.size())));
  for (int i = 0; i < n; ++i) v.push_back({print_var_names[i], print_var_values[i]});
  return v;
}

QVector<report::Column> visible_columns(const QTableView* view) {
  QVector<report::Column> out;
  if (!view || !view->model()) return out;
  const QAbstractItemModel* m = view->model();
  const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(m);
  const auto* dm = qobject_cast<const db::DatasetModel*>(proxy ? proxy->sourceModel() : m);
  const QHeaderView* h = view->horizontalHeader();
  for (int visual = 0; visual < m->columnCount(); ++visual) {
    const int logical = h->logicalIndex(visual);
    if (view->isColumnHidden(logical)) continue;
    // Every grid model names the field behind a column (a sorting or
    // filtering proxy keeps the source's columns).
    QString field = m->headerData(logical, Qt::Horizontal, ui::FieldNameRole).toString();
    if (dm) {
      const int c = dm->dataset() ? dm->fieldColumn(logical) : -1;
      if (c < 0) continue;
      field = dm->dataset()->columns()[c];
    }
    if (field.isEmpty()) continue;
    out.push_back({field, m->headerData(logical, Qt::Horizontal).toString()});
  }
  take_grid_formats(out, view);
  return out;
}

void take_grid_formats(QVector<report::Column>& columns, const QTableView* view) {
  const auto* grid = qobject_cast<const ui::Grid*>(view);
  if (!grid) return;
  for (report::Column& c : columns) {
    c.format = grid->displayFormat(c.field);
    c.sumFormat = grid->footerMask(c.field);
    // The grid's footer, or none.
    c.footerGiven = true;
    if (!grid->footerLabel(c.field).isEmpty()) {
      c.footer = report::Column::FooterKind::Text;
      c.footerText = grid->footerLabel(c.field);
    } else if (grid->footerCounts(c.field)) {
      c.footer = report::Column::FooterKind::Count;
    }
    // A tick where the grid ticks a box, a name where it names a code.
    if (grid->isCheckField(c.field)) {
      c.shown = [](const QVariant& v) { return ui::is_ticked(v) ? ui::kTickMark : QString(); };
    } else if (const ui::CodeNames names = grid->codeNames(c.field); names.name) {
      // Named once: a code takes its name; a value that is no code (the
      // rows already hold the name) stays as it is.
      c.shown = [name = names.name](const QVariant& v) {
        bool code = false;
        const qlonglong n = v.toString().trimmed().toLongLong(&code);
        return code ? name(static_cast<int>(n)) : v.toString();
      };
    }
  }
}

void print_rows(db::Dataset& ds, const QString& key, const PrintVars& vars, const QString& djlx,
                const PrintOptions& options) {
  print_key = key;
  print_var_names.clear();
  print_var_values.clear();
  for (const report::Variable& v : vars) {
    print_var_names << v.name;
    print_var_values << v.value;
  }
  print_var_count = static_cast<int>(vars.size());
  // The window below keeps its own kind once the dialog is closed.
  const QString callerKind = cur_djlx;
  cur_djlx = djlx;
  Tprintform* f = window<Tprintform>();
  f->RMDBDataSet1 = &ds;
  f->caller_view = options.view;
  f->caller_caption = !options.title.isEmpty() ? options.title
                      : options.view      ? options.view->window()->windowTitle()
                                          : QString();
  f->columns = options.columns.isEmpty() ? visible_columns(options.view) : options.columns;
  f->exec();
  cur_djlx = callerKind;
}

void register_print_windows() {
  register_window_show(QStringLiteral("Tprintform"), [] { window<Tprintform>()->exec(); });
  Tprintform::install_designer();
}

}  // namespace shell
