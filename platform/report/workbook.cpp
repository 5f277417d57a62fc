#include "platform/report/workbook.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <algorithm>

#include "platform/excel/xlsx_writer.h"
#include "platform/report/engine.h"
#include "platform/report/expression.h"
#include "platform/text/display.h"

namespace report {
namespace {

double overlap(const Item& a, const Item& b) {
  return qMin(a.x + a.w, b.x + b.w) - qMax(a.x, b.x);
}

// Texts of a band evaluated outside any page: one sheet row per object.
class Evaluator {
 public:
  Evaluator(const RowSource& rows, const Variables& vars, const QVector<Column>& columns)
      : rows_(rows), display_(columns), now_(QDateTime::currentDateTime()) {
    for (const Variable& v : vars) vars_.insert(v.name, v.value);
  }

  // The field a text shows alone ("[spbm]"), else -1.
  int loneField(const QVector<Segment>& segs) const {
    if (segs.size() != 1 || segs[0].kind != Segment::Name || vars_.contains(segs[0].text)) return -1;
    return rows_.columnIndex(segs[0].text);
  }

  // The field a text sums alone ("[sum:je]"), else empty.
  static QString loneSum(const QVector<Segment>& segs) {
    return segs.size() == 1 && segs[0].kind == Segment::Sum ? segs[0].text : QString();
  }

  double total(const QString& field) {
    auto it = totals_.constFind(field);
    if (it != totals_.constEnd()) return *it;
    const int col = rows_.columnIndex(field);
    double sum = 0;
    for (int r = 0; col >= 0 && r < rows_.rowCount(); ++r) {
      bool ok = false;
      const double d = rows_.value(r, col).toDouble(&ok);
      if (ok) sum += d;
    }
    totals_.insert(field, sum);
    return sum;
  }

  QString text(const QVector<Segment>& segs, int row, const QString& format) {
    QString out;
    for (const Segment& s : segs) {
      switch (s.kind) {
        case Segment::Literal: out += s.text; break;
        case Segment::Name: {
          auto v = vars_.constFind(s.text);
          if (v != vars_.constEnd()) {
            out += format.isEmpty() ? *v : format_value(*v, format);
          } else {
            const int col = rows_.columnIndex(s.text);
            if (col >= 0 && row >= 0 && row < rows_.rowCount()) out += display_.text(s.text, rows_.value(row, col), format);
          }
          break;
        }
        case Segment::Sum: out += format_value(total(s.text), format); break;
        case Segment::Count: out += QString::number(rows_.rowCount()); break;
        case Segment::Line: out += QString::number(row + 1); break;
        case Segment::Page:
        case Segment::Pages: out += QLatin1Char('1'); break;
        case Segment::Date: out += now_.toString(format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : format); break;
        case Segment::Time: out += now_.toString(format.isEmpty() ? QStringLiteral("hh:mm:ss") : format); break;
      }
    }
    return out;
  }

  // A cell: a lone field keeps its number, as printed (rounded by its mask);
  // everything else is its printed text.
  QVariant cell(const Item& it, int row) {
    const QVector<Segment> segs = Expression::compile(it.text);
    const int col = loneField(segs);
    if (col >= 0 && row >= 0 && row < rows_.rowCount()) {
      const QVariant v = rows_.value(row, col);
      // A name for a code, a tick: the text the grid shows.
      if (display_.own(segs[0].text)) return display_.text(segs[0].text, v, it.format);
      if (v.isNull()) return {};
      if (text::is_number(v)) return text::is_number_mask(it.format) ? QVariant(text::mask_value(v.toDouble(), it.format)) : v;
      return format_value(v, it.format);
    }
    const QString sum = loneSum(segs);
    if (!sum.isEmpty()) return text::is_number_mask(it.format) ? text::mask_value(total(sum), it.format) : total(sum);
    return text(segs, row, it.format);
  }

 private:
  const RowSource& rows_;
  const FieldDisplay display_;
  QHash<QString, QString> vars_;
  QHash<QString, double> totals_;
  QDateTime now_;
};

QVector<const Item*> textsOf(const Template& t, BandKind kind) {
  QVector<const Item*> out;
  for (const Band& b : t.bands)
    if (b.kind == kind)
      for (const Item& it : b.items)
        if (it.kind == ItemKind::Text) out << &it;
  return out;
}

// The object of `among` lying most above or below `column`; nullptr when none does.
const Item* alignedWith(const Item& column, const QVector<const Item*>& among) {
  const Item* best = nullptr;
  double most = 0.01;
  for (const Item* it : among) {
    const double o = overlap(column, *it);
    if (o > most) {
      most = o;
      best = it;
    }
  }
  return best;
}

// Width of a text in spreadsheet characters: a CJK character takes two.
double widthOf(const QString& s) {
  double w = 0;
  for (QChar c : s) w += c.unicode() >= 0x2E80 ? 2 : 1;
  return w;
}

// A total the grid shows as a text under a column of figures (a sum the
// window worked out) as the number it reads, when the column's mask shows
// that number as the same text; else invalid, and the text stays.
QVariant figureOf(const QVariant& total, const QString& mask) {
  if (total.typeId() != QMetaType::QString || !text::is_number_mask(mask)) return {};
  const QString shown = total.toString();
  bool ok = false;
  const double d = QString(shown).remove(QLatin1Char(',')).toDouble(&ok);
  if (!ok || text::display_value(d, mask) != shown) return {};
  return d;
}

}  // namespace

Sheet tabulate(const Template& source, const RowSource& rows, const Variables& vars, const QVector<Column>& columns) {
  const Template t = source.automatic ? default_template(rows, vars, columns, source.page, source.name) : source;
  Evaluator ev(rows, vars, columns);
  Sheet sheet;
  sheet.name = t.name;

  // The title: the title bands (else the page header), a line per row of objects.
  const BandKind topKind = textsOf(t, BandKind::Title).isEmpty() ? BandKind::PageHeader : BandKind::Title;
  QMap<QPair<int, int>, QStringList> lines;  // (band, y in half millimetres) -> texts left to right
  for (int b = 0; b < t.bands.size(); ++b) {
    if (t.bands[b].kind != topKind) continue;
    QVector<const Item*> items;
    for (const Item& it : t.bands[b].items)
      if (it.kind == ItemKind::Text) items << &it;
    std::stable_sort(items.begin(), items.end(), [](const Item* a, const Item* b) { return a->x < b->x; });
    for (const Item* it : items) {
      const QString s = ev.text(Expression::compile(it->text), 0, it->format).trimmed();
      if (!s.isEmpty()) lines[{b, qRound(it->y * 2)}] << s;
    }
  }
  for (const QStringList& l : lines) sheet.title << l;

  // The columns: the detail's text objects left to right.
  QVector<const Item*> cells = textsOf(t, BandKind::Detail);
  std::stable_sort(cells.begin(), cells.end(), [](const Item* a, const Item* b) { return a->x < b->x; });
  if (cells.isEmpty()) {
    // A template without a detail band: the rows as they are.
    const QStringList fields = rows.columns();
    QHash<QString, QString> captions;
    for (const Column& c : columns) captions.insert(c.field.toLower(), c.caption);
    for (const QString& f : fields) sheet.headers << captions.value(f.toLower(), f);
    const FieldDisplay display(columns);
    for (int r = 0; r < rows.rowCount(); ++r) {
      QVariantList line;
      for (int c = 0; c < fields.size(); ++c)
        line << (display.own(fields[c]) ? QVariant(display.text(fields[c], rows.value(r, c), {})) : rows.value(r, c));
      sheet.rows << line;
    }
    return sheet;
  }

  const QVector<const Item*> headings = textsOf(t, BandKind::ColumnHeader);
  QHash<QString, QString> captions;
  for (const Column& c : columns) captions.insert(c.field.toLower(), c.caption);
  for (const Item* c : cells) {
    sheet.formats << (text::is_number_mask(c->format) ? c->format : QString());
    QString h;
    if (const Item* above = alignedWith(*c, headings)) {
      h = ev.text(Expression::compile(above->text), 0, above->format);
    } else {
      const QVector<Segment> segs = Expression::compile(c->text);
      if (segs.size() == 1 && segs[0].kind == Segment::Name) h = captions.value(segs[0].text.toLower(), segs[0].text);
    }
    sheet.headers << h;
  }
  for (int r = 0; r < rows.rowCount(); ++r) {
    QVariantList line;
    for (const Item* c : cells) line << ev.cell(*c, r);
    sheet.rows << line;
  }

  // Totals under the columns they line up with.
  const QVector<const Item*> sums = textsOf(t, BandKind::Summary);
  QVariantList totals;
  QVector<const Item*> used;
  bool any = false;
  for (const Item* c : cells) {
    const Item* below = alignedWith(*c, sums);
    QVariant v;
    // A wide total under several columns is written once, under the first.
    QString format;
    if (below && !used.contains(below)) {
      used << below;
      v = ev.cell(*below, rows.rowCount() - 1);
      if (text::is_number_mask(below->format)) {
        format = below->format;
      } else if (const QVariant figure = figureOf(v, sheet.formats.value(totals.size())); figure.isValid()) {
        v = figure;
        format = sheet.formats.value(totals.size());
      }
    }
    if (!v.toString().isEmpty()) any = true;
    totals << v;
    sheet.totalFormats << format;
  }
  if (any) sheet.totals = totals;
  return sheet;
}

bool write_xlsx(const Sheet& sheet, const QString& file, QString* error) {
  excel::XlsxWriter w(file);
  w.addSheet(sheet.name);
  QVector<double> widths(qMax<qsizetype>(sheet.headers.size(), 1), 8);
  int row = 0;
  for (const QStringList& line : sheet.title) {
    for (int c = 0; c < line.size(); ++c) w.write(row, c, line[c]);
    ++row;
  }
  if (!sheet.title.isEmpty()) ++row;  // a blank line before the table
  for (int c = 0; c < sheet.headers.size(); ++c) {
    w.writeHeading(row, c, sheet.headers[c]);
    widths[c] = qMax(widths[c], widthOf(sheet.headers[c]) + 2);
  }
  ++row;
  for (const QVariantList& values : sheet.rows) {
    for (int c = 0; c < values.size(); ++c) {
      w.write(row, c, values[c], sheet.formats.value(c));
      if (c < widths.size()) widths[c] = qMax(widths[c], widthOf(text::display_value(values[c], sheet.formats.value(c))) + 2);
    }
    ++row;
  }
  for (int c = 0; c < sheet.totals.size(); ++c) w.write(row, c, sheet.totals[c], sheet.totalFormats.value(c));
  for (int c = 0; c < sheet.headers.size(); ++c) w.setColumnWidth(c, qMin(widths[c], 50.0));
  return w.close(error);
}

}  // namespace report
