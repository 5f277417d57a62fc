#pragma once
// A grid's table beside the same table on paper and in the workbook its
// window saves: the headings of the shown columns, each row's cells and the
// totals line, as texts, so that a test compares them cell by cell.
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace ui {
class Grid;
}

namespace test {

struct ShownTable {
  QStringList headings;
  QVector<QStringList> rows;
  QStringList totals;  // empty: no totals line
};

// What the grid shows: its shown columns in their order, each cell's text (a
// tick for a ticked box), and its footer when it has one.
ShownTable grid_table(const ui::Grid& grid);

// Runs `print` (which opens the print dialog), previews the system template,
// saves the preview as a workbook and closes both; the table found on the
// first page under `like`'s headings and the one in the workbook (its
// figures compared by value: their formats show them), as many
// rows as `like` has, then its totals line (empty when the next line is not
// one). `why` says what went wrong, if anything.
struct PrintedTables {
  ShownTable page;
  ShownTable book;
  int pages = 0;
  QString why;
};
PrintedTables print_and_export(const ShownTable& like, const std::function<void()>& print, const QString& bookPath);

// The cells that differ, one line each; empty when the tables are alike.
QString table_differences(const ShownTable& expected, const ShownTable& got);

}  // namespace test
