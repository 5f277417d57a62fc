#pragma once
// A report as a worksheet: the title lines, then one row per record under
// the column headings, then the totals. The columns are the text objects of
// the detail band from left to right, each headed by the column-heading text
// above it; a cell that shows one field alone keeps the field's value, so
// numbers stay numbers, rounded as the report prints them.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "platform/report/rowsource.h"
#include "platform/report/template.h"

namespace report {

struct Sheet {
  QString name;
  QVector<QStringList> title;  // one entry per line, its texts left to right
  QStringList headers;
  QVector<QVariantList> rows;
  QVariantList totals;  // empty when the report has no totals under the columns
  // The mask each column's figures (and each total) are printed with: the
  // cells hold the figures rounded by it and show them as printed.
  QStringList formats;
  QStringList totalFormats;
};

// An automatic template is expanded first, as when it is printed.
Sheet tabulate(const Template& t, const RowSource& rows, const Variables& vars, const QVector<Column>& columns = {});

// Writes the sheet as an .xlsx workbook, its sheet named after the report
// (excel::sheet_name); false with the reason when it cannot.
bool write_xlsx(const Sheet& sheet, const QString& file, QString* error = nullptr);

}  // namespace report
