#pragma once
// The figures of the purchase and sales statistics' rows as one line, for
// the case tables of their tests.
#include <QStringList>

#include "platform/text/numfmt.h"
#include "views/rowset.h"

namespace test {

// "code figures …" of the rows whose figures are not all 0, figures in grid
// order (jhsl jhjj jhje se hsdj hsje), rows joined by " | ".
inline QString trade_figures(const views::RowSet& rows) {
  QStringList out;
  for (int r = 0; r < rows.rowCount(); ++r) {
    QStringList f;
    bool any = false;
    for (const char* field : {"jhsl", "jhjj", "jhje", "se", "hsdj", "hsje"}) {
      const double v = rows.number(r, field);
      any = any || v != 0;
      f << text::format_mask(v, "0.######");
    }
    if (any) out << rows.code(r) + " " + f.join(' ');
  }
  return out.join(" | ");
}

}  // namespace test
