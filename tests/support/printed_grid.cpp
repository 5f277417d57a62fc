/*
 * Reads one table from three places, a grid on screen, its printed page and its exported workbook,
 * into the same form of headings, rows and totals, so that they can be compared as text. The
 * grid's table comes first and serves as the pattern: its headings locate the table on the page
 * and in the sheet, and its row count decides where the totals line is expected. Printing runs
 * through modal windows, which a script answers while the caller's print function is running. The
 * comparison then lists differences cell by cell.
 */
#include "tests/support/printed_grid.h"

#include <QHeaderView>
#include <QMap>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "platform/excel/workbook_reader.h"
#include "platform/report/engine.h"
#include "platform/report/preview.h"
#include "platform/ui/grid.h"
#include "shell/print/tprintform.h"
#include "tests/support/fixture.h"

namespace test {
namespace {

// The page's table: the line of texts reading as the headings, the lines
// under it whose texts stand in the headings' columns.
ShownTable page_table(const report::Document& doc, const ShownTable& like) {
  // Only the first page is searched. Without a line matching the headings the result stays empty,
  // which the comparison then shows as differing headings.
  ShownTable out;
  if (doc.pages.isEmpty()) return out;
  // The lines point into the page itself, which lives as long as the document.
  const QVector<report::Op>& page = doc.pages.first();
  // Texts whose tops round to the same tenth form one line: 12.31 and 12.34 both fall under 123.
  // The map's key order then gives the lines from top to bottom.
  QMap<int, QVector<const report::Op*>> lines;  // by top, in tenths of a millimetre
  for (const report::Op& op : page)
    if (op.kind == report::ItemKind::Text) lines[qRound(op.rect.y() * 10)] << &op;
  QVector<QVector<const report::Op*>> ordered;
  for (auto& l : lines) {
    // Drawing order need not be left to right, so each line is sorted by x before its texts are
    // compared with the headings.
    std::stable_sort(l.begin(), l.end(), [](const report::Op* a, const report::Op* b) { return a->rect.x() < b->rect.x(); });
    ordered << l;
  }
  int head = -1;
  for (int i = 0; i < ordered.size() && head < 0; ++i) {
    QStringList texts;
    for (const report::Op* op : ordered[i]) texts << doc.text(*op);
    if (texts == like.headings) head = i;
  }
  if (head < 0) return out;
  out.headings = like.headings;
  const QVector<const report::Op*>& columns = ordered[head];
  // A line of the table: each text under a heading, of its width.
  auto cells = [&](const QVector<const report::Op*>& line, QStringList& texts) {
    texts = QStringList();
    for (int c = 0; c < columns.size(); ++c) texts << QString();
    for (const report::Op* op : line) {
      // A text belongs to a column only when both its left edge and its width match the heading's
      // within 0.05. One text that fits no column makes the whole line not part of the table,
      // while a column without a text stays empty.
      int at = -1;
      for (int c = 0; c < columns.size(); ++c)
        if (std::fabs(op->rect.x() - columns[c]->rect.x()) < 0.05 &&
            std::fabs(op->rect.width() - columns[c]->rect.width()) < 0.05)
          at = c;
      if (at < 0) return false;
      texts[at] = doc.text(*op);
    }
    return true;
  };
  // At most as many rows are taken as the pattern has, and the next line is tried as the totals.
  // With 3 expected rows, the fourth fitting line after the headings becomes the totals. A line
  // that does not fit ends the rows, and the totals then stay empty.
  int i = head + 1;
  for (; i < ordered.size() && out.rows.size() < like.rows.size(); ++i) {
    QStringList texts;
    if (!cells(ordered[i], texts)) break;
    out.rows << texts;
  }
  if (i < ordered.size()) {
    QStringList texts;
    if (cells(ordered[i], texts)) out.totals = texts;
  }
  return out;
}

// `why` is set only when the workbook cannot be read; a sheet without the headings gives an empty
// table instead. The table is read from the sheet's first column on.
ShownTable book_table(const QString& path, const ShownTable& like, QString& why) {
  ShownTable out;
  excel::WorkbookReader reader;
  if (reader.read(path) != excel::WorkbookReader::Status::Ok) {
    why = QStringLiteral("the workbook cannot be read");
    return out;
  }
  const int n = static_cast<int>(like.headings.size());
  // A figure's cell holds the number the grid shows, its format writing it
  // as the grid does: the figures are compared by value.
  auto figure = [](QString s, double& d) {
    // The text is taken by value, so removing the thousands separators leaves the caller's copy as
    // it was. An empty text does not convert and so never equals a figure.
    bool ok = false;
    d = s.remove(QLatin1Char(',')).toDouble(&ok);
    return ok;
  };
  auto line = [&](int r, const QStringList& expected = {}) {
    QStringList texts;
    for (int c = 0; c < n; ++c) {
      QString t = reader.text(r, c);
      double a = 0, b = 0;
      // A cell of equal value takes on the expected spelling: "1234.5" against "1,234.50" becomes
      // "1,234.50", and the later text comparison sees no difference. Unequal figures and plain
      // words keep the workbook's own text.
      if (t != expected.value(c) && figure(t, a) && figure(expected.value(c), b) && a == b) t = expected.value(c);
      texts << t;
    }
    return texts;
  };
  int head = -1;
  // No expected texts are passed here, so headings must match exactly, without the comparison by
  // value.
  for (int r = 0; r < reader.rowCount() && head < 0; ++r)
    if (line(r) == like.headings) head = r;
  if (head < 0) return out;
  out.headings = like.headings;
  int r = head + 1;
  for (; r < reader.rowCount() && out.rows.size() < like.rows.size(); ++r) out.rows << line(r, like.rows[out.rows.size()]);
  if (r < reader.rowCount()) out.totals = line(r, like.totals);
  return out;
}

}  // namespace

ShownTable grid_table(const ui::Grid& grid) {
  ShownTable out;
  const QAbstractItemModel* m = grid.model();
  if (!m) return out;
  QStringList fields;
  QVector<int> logicals;
  for (int visual = 0; visual < m->columnCount(); ++visual) {
    // Columns are taken in the order shown, which differs from the model's once the user has moved
    // one. `fields` and `logicals` grow together, so one index serves both in the rows below.
    const int logical = grid.horizontalHeader()->logicalIndex(visual);
    if (grid.isColumnHidden(logical)) continue;
    fields << grid.columnField(logical);
    logicals << logical;
    out.headings << m->headerData(logical, Qt::Horizontal).toString();
  }
  // A check column's text is taken from its edit value, as the tick mark or nothing; other columns
  // give the text the grid displays.
  for (int r = 0; r < m->rowCount(); ++r) {
    QStringList texts;
    for (int c = 0; c < fields.size(); ++c)
      texts << (grid.isCheckField(fields[c])
                    ? (ui::is_ticked(m->index(r, logicals[c]).data(Qt::EditRole)) ? ui::kTickMark : QString())
                    : grid.cellText(r, fields[c]));
    out.rows << texts;
  }
  if (grid.hasFooter())
    for (const QString& f : fields) out.totals << grid.footerText(f);
  return out;
}

PrintedTables print_and_export(const ShownTable& like, const std::function<void()>& print, const QString& bookPath) {
  PrintedTables out;
  report::Document doc;
  bool saved = false;
  // The steps must be queued before print() is called, because its modal windows hold control
  // until they are answered. The print dialog is expected twice, before the preview and again
  // after it.
  ModalScript script;
  script.on("Tprintform", [](QWidget* w) { static_cast<Tprintform*>(w)->BitBtn2->click(); });
  script.on("Preview", [&](QWidget* w) {
    auto* pv = static_cast<report::Preview*>(w);
    // The document is copied out because it is read after the preview has been closed.
    doc = pv->document();
    // Answering the file question with the given path keeps a file dialog from opening, which no
    // step of the script would answer.
    pv->askXlsxFile = [&] { return bookPath; };
    saved = pv->saveXlsx();
    pv->exitButton->click();
  });
  script.on("Tprintform", [](QWidget* w) { static_cast<Tprintform*>(w)->BitBtn7->click(); });
  print();
  // `ran` names the steps that got their window, so the message shows how far the script came.
  if (!script.done() || script.failed()) {
    out.why = QStringLiteral("the print dialog and preview did not run: ") + script.ran().join(QLatin1Char(','));
    return out;
  }
  if (!saved) {
    out.why = QStringLiteral("the preview saved no workbook");
    return out;
  }
  out.pages = doc.pageCount();
  out.page = page_table(doc, like);
  out.book = book_table(bookPath, like, out.why);
  return out;
}

// Empty when the tables agree.
QString table_differences(const ShownTable& expected, const ShownTable& got) {
  QStringList out;
  if (got.headings != expected.headings)
    out << QStringLiteral("headings: %1 | expected %2").arg(got.headings.join(','), expected.headings.join(','));
  auto line = [&](const QString& what, const QStringList& e, const QStringList& g) {
    // The longer list sets the count, and value() gives an empty text past the end, so a missing
    // cell equals an empty one but differs from a filled one.
    for (int c = 0; c < qMax(e.size(), g.size()); ++c)
      if (e.value(c) != g.value(c))
        out << QStringLiteral("%1 column %2: \"%3\" | expected \"%4\"").arg(what).arg(c + 1).arg(g.value(c), e.value(c));
  };
  if (got.rows.size() != expected.rows.size())
    out << QStringLiteral("rows: %1 | expected %2").arg(got.rows.size()).arg(expected.rows.size());
  // Rows are compared as far as both tables have them: with 2 got and 3 expected, the count is
  // reported above and rows 1 and 2 are still compared.
  for (int r = 0; r < qMin(got.rows.size(), expected.rows.size()); ++r)
    line(QStringLiteral("row %1").arg(r + 1), expected.rows[r], got.rows[r]);
  line(QStringLiteral("totals"), expected.totals, got.totals);
  return out.join(QLatin1Char('\n'));
}

}  // namespace test
