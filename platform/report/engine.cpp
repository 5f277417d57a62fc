/*
 * Turns a report template and its rows into a paged list of drawing operations, then draws those
 * pages on screen, in a PDF or on a printer. build runs one Layout per template part, and all of
 * them append to the same Document. Layout works in millimetres and fixes position and text, but
 * the total page count is left open and filled in when an operation's text is read. paint_page
 * does the drawing for write_pdf and print, in units of a tenth of a millimetre. Operations point
 * at items inside the templates, so the Document holds those templates in its sources.
 */
#include "platform/report/engine.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextLayout>

#include <cmath>

#include "platform/report/expression.h"
#include "platform/text/display.h"
#include "platform/text/files.h"

namespace report {
namespace {

// Lays the bands out page by page.
class Layout {
 public:
  // Prepares everything that does not depend on a row: compiled texts, column numbers and zeroed
  // sums. The template is kept by reference and its items are later looked up by address, so it
  // must neither move nor change before run ends.
  Layout(const Template& t, const RowSource& rows, const Variables& vars, const QVector<Column>& columns,
         Document& doc)
      : t_(t), rows_(rows), doc_(doc), display_(columns) {
    for (const Variable& v : vars) vars_.insert(v.name, v.value);
    now_ = QDateTime::currentDateTime();
    for (const Band& b : t.bands) {
      // Group levels follow the order of the header bands, the first being the outermost. A group
      // footer whose group has no header band gets no level and is not printed.
      if (b.kind == BandKind::GroupHeader && !groups_.contains(b.group)) groups_ << b.group;
      for (const Item& it : b.items) {
        if (it.kind != ItemKind::Text) continue;
        QVector<Segment> segs = Expression::compile(it.text);
        for (const Segment& s : segs) {
          // A field summed in several items gets one slot. Its position in sumFields_ is also its
          // index in sumColumns_ and in every row of sums.
          if (s.kind == Segment::Sum && !sumFields_.contains(s.text)) sumFields_ << s.text;
          // Variables come before fields: a name that is both is never looked up as a column.
          if (s.kind == Segment::Name && !vars_.contains(s.text)) fieldOf_.insert(s.text, rows.columnIndex(s.text));
        }
        compiled_.insert(&it, segs);
      }
    }
    // A name with no column gives a negative number here, which later code checks before reading:
    // such a sum adds 0, and such a group has one null key throughout.
    for (const QString& f : sumFields_) sumColumns_ << rows.columnIndex(f);
    for (const QString& g : groups_) groupColumns_ << rows.columnIndex(g);
    const int levels = static_cast<int>(groups_.size());
    groupSums_.assign(levels, QVector<double>(sumFields_.size(), 0));
    groupCounts_.assign(levels, 0);
    pageSums_.fill(0, sumFields_.size());
    totalSums_.fill(0, sumFields_.size());
  }

  void run() {
    const Page& p = t_.page;
    // The limit for flowing bands, with all page footers reserved below it. On a page 297 mm high
    // with a 10 mm bottom margin and 12 mm of footers it is 275.
    bottom_ = p.paperHeight() - p.bottom - height(BandKind::PageFooter);
    // Must come before any band is emitted, because place writes to the last page of the document.
    newPage(true);
    emitAll(BandKind::Title);
    const int n = rows_.rowCount();
    // Group headers alone are enough to walk the rows, so a report may list its groups without a
    // detail band.
    const bool hasDetail = has(BandKind::Detail) || has(BandKind::GroupHeader);
    if (hasDetail) {
      inData_ = true;
      emitAll(BandKind::ColumnHeader);
      QVector<QVariant> keys(groups_.size());
      for (int r = 0; r < n; ++r) {
        row_ = r;
        // The outermost group whose key changed: close the inner ones first.
        int changed = static_cast<int>(groups_.size());
        for (int g = 0; g < groups_.size(); ++g) {
          const QVariant k = groupColumns_[g] >= 0 ? rows_.value(r, groupColumns_[g]) : QVariant();
          // The first row opens every level even when its key is null, which would otherwise equal
          // the empty keys. Later, the search stops at the outermost change: with groups region
          // and city, a new region gives 0, so both levels close and reopen even if the city has
          // the same name.
          if (r == 0 || k != keys[g]) {
            changed = g;
            break;
          }
        }
        if (r > 0) {
          // Footers belong to the group that just ended, so their fields must read its last row.
          // The current row is put back before the new headers are printed.
          row_ = r - 1;
          for (int g = static_cast<int>(groups_.size()) - 1; g >= changed; --g) closeGroup(g);
          row_ = r;
        }
        // Opens from the outside in, the reverse of closing. Inner keys are stored again too,
        // since the search above stopped before comparing them.
        for (int g = changed; g < groups_.size(); ++g) {
          keys[g] = groupColumns_[g] >= 0 ? rows_.value(r, groupColumns_[g]) : QVariant();
          groupLevel_ = g;
          emitGroupBands(BandKind::GroupHeader, g);
        }
        // Comes before the detail bands, so a sum in a detail band is a running total that
        // includes its own row: amounts 10, 20 and 5 print as 10, 30 and 35.
        addRowToSums(r);
        ++line_;
        emitAll(BandKind::Detail);
      }
      // No key change follows the last row, so the groups still open are closed here, innermost
      // first.
      if (n > 0) {
        row_ = n - 1;
        for (int g = static_cast<int>(groups_.size()) - 1; g >= 0; --g) closeGroup(g);
      }
      // From here a page break no longer repeats the column headers, so a summary that runs over
      // starts a page without them.
      inData_ = false;
    }
    // The summary and the last page footer read fields from the last row. With no rows, -1 makes
    // valueText return an empty text for them.
    row_ = n > 0 ? n - 1 : -1;
    emitAll(BandKind::Summary);
    // Earlier pages get their footer when emitBand breaks to a new page. The last one has no such
    // break.
    finishPage();
    // The page count is known now.
    doc_.page = p;
  }

 private:
  bool has(BandKind k) const {
    for (const Band& b : t_.bands)
      if (b.kind == k) return true;
    return false;
  }
  double height(BandKind k) const {
    double h = 0;
    for (const Band& b : t_.bands)
      if (b.kind == k) h += b.height;
    return h;
  }

  // Adds one row to the page, the total and every group level at once, so an outer group needs no
  // adding up of its inner ones when it closes.
  void addRowToSums(int r) {
    for (int i = 0; i < sumColumns_.size(); ++i) {
      const double v = sumColumns_[i] >= 0 ? summed_value(rows_.value(r, sumColumns_[i])) : 0;
      pageSums_[i] += v;
      totalSums_[i] += v;
      for (auto& g : groupSums_) g[i] += v;
    }
    ++pageCount_;
    ++totalCount_;
    for (int& c : groupCounts_) ++c;
  }

  // The footer prints first and the sums are cleared after it, as valueText reads them through
  // groupLevel_ while the footer is placed.
  void closeGroup(int g) {
    groupLevel_ = g;
    emitGroupBands(BandKind::GroupFooter, g);
    groupSums_[g].fill(0);
    groupCounts_[g] = 0;
  }

  void emitGroupBands(BandKind k, int level) {
    for (const Band& b : t_.bands)
      if (b.kind == k && b.group == groups_[level]) emitBand(b);
  }

  void emitAll(BandKind k) {
    for (const Band& b : t_.bands)
      if (b.kind == k) emitBand(b);
  }

  void emitBand(const Band& b) {
    // The small allowance keeps rounding errors in added heights from pushing out a band that just
    // fits: with the limit at 275 and y_ at 270, a 5 mm band stays and a 6 mm one moves on. On a
    // fresh page the band is placed whatever its height, since another page would give it no more
    // room.
    if (y_ + b.height > bottom_ + 1e-6 && !pageFresh_) {
      finishPage();
      newPage(false);
    }
    place(b, y_);
    y_ += b.height;
    pageFresh_ = false;
  }

  // Page and column headers are placed directly and not through emitBand, so they cannot set off
  // another page break. Each template part starts with first set, so a header with onFirstPage off
  // is left out on the first page of each part.
  void newPage(bool first) {
    doc_.pages.push_back({});
    y_ = t_.page.top;
    pageSums_.fill(0);
    pageCount_ = 0;
    scope_ = BandKind::PageHeader;
    for (const Band& b : t_.bands)
      if (b.kind == BandKind::PageHeader && (b.onFirstPage || !first)) {
        place(b, y_);
        y_ += b.height;
      }
    if (!first && inData_)
      for (const Band& b : t_.bands)
        if (b.kind == BandKind::ColumnHeader) {
          place(b, y_);
          y_ += b.height;
        }
    // Headers do not count as content: the first flowing band after them is still the first on its
    // page.
    pageFresh_ = true;
  }

  void finishPage() {
    // Starts exactly where the flowing bands must stop. Several page footers stack downwards from
    // there in template order.
    double y = t_.page.paperHeight() - t_.page.bottom - height(BandKind::PageFooter);
    for (const Band& b : t_.bands)
      if (b.kind == BandKind::PageFooter) {
        place(b, y);
        y += b.height;
      }
  }

  // Gives the text of one segment at the moment its band is placed. The band's kind picks the
  // scope of sums and counts: the current group level, the page, or else everything added so far.
  QString valueText(const Segment& s, const Band& b, const QString& format) {
    switch (s.kind) {
      case Segment::Literal: return s.text;
      case Segment::Name: {
        auto v = vars_.constFind(s.text);
        // Without a format a variable is printed exactly as it was passed in.
        if (v != vars_.constEnd()) return format.isEmpty() ? *v : format_value(*v, format);
        const int col = fieldOf_.value(s.text, -1);
        if (col < 0 || row_ < 0) return {};
        return display_.text(s.text, rows_.value(row_, col), format);
      }
      case Segment::Sum: {
        // Always found, as the constructor collected the sum fields from the same compiled
        // segments.
        const int i = static_cast<int>(sumFields_.indexOf(s.text));
        double v = totalSums_[i];
        if (b.kind == BandKind::GroupFooter || b.kind == BandKind::GroupHeader) v = groupSums_[groupLevel_][i];
        else if (b.kind == BandKind::PageFooter) v = pageSums_[i];
        return format_value(v, format);
      }
      case Segment::Count: {
        int c = totalCount_;
        if (b.kind == BandKind::GroupFooter || b.kind == BandKind::GroupHeader) c = groupCounts_[groupLevel_];
        else if (b.kind == BandKind::PageFooter) c = pageCount_;
        return QString::number(c);
      }
      case Segment::Line: return QString::number(line_);
      // The page being filled is already in the list, so its size is the page number. The parts of
      // an automatic report share the document, so numbering runs on across them.
      case Segment::Page: return QString::number(doc_.pages.size());
      // Not reached from place, which splits the text at this segment instead.
      case Segment::Pages: return {};
      case Segment::Date: return now_.toString(format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : format);
      case Segment::Time: return now_.toString(format.isEmpty() ? QStringLiteral("hh:mm:ss") : format);
    }
    return {};
  }

  // Adds a band's items to the current page with its top edge at the given height, turning
  // positions inside the band into positions on the paper.
  void place(const Band& b, double top) {
    QVector<Op>& page = doc_.pages.last();
    const double left = t_.page.left;
    for (const Item& it : b.items) {
      Op op;
      op.kind = it.kind;
      op.item = &it;
      op.rect = QRectF(left + it.x, top + it.y, it.w, it.h);
      if (it.kind == ItemKind::Text) {
        const QVector<Segment>& segs = compiled_[&it];
        QString cur;
        for (const Segment& s : segs) {
          if (s.kind == Segment::Pages) {
            // The text is cut wherever the page count belongs, and Document::text joins the pieces
            // with that number. "Page 2 of ", the count and "." are kept as two parts and read
            // "Page 2 of 7." in a document of seven pages.
            op.parts << cur;
            cur.clear();
          } else {
            cur += valueText(s, b, it.format);
          }
        }
        // Added even when empty, so a text ending in the page count still has a part after it and
        // the join puts the number there.
        op.parts << cur;
      }
      page.push_back(std::move(op));
    }
  }

  const Template& t_;
  const RowSource& rows_;
  Document& doc_;
  const FieldDisplay display_;
  QHash<QString, QString> vars_;
  QHash<QString, int> fieldOf_;
  // Keyed by the item's address in the template, not by its content.
  QHash<const Item*, QVector<Segment>> compiled_;
  QStringList sumFields_;
  QVector<int> sumColumns_;
  QStringList groups_;
  QVector<int> groupColumns_;
  // First index is the group level, second the slot in sumFields_.
  std::vector<QVector<double>> groupSums_;
  std::vector<int> groupCounts_;
  QVector<double> pageSums_, totalSums_;
  int pageCount_ = 0, totalCount_ = 0, line_ = 0, row_ = 0, groupLevel_ = 0;
  // Both are millimetres from the top edge of the paper: where the next band goes, and where
  // flowing bands must stop.
  double y_ = 0, bottom_ = 0;
  bool pageFresh_ = false, inData_ = false;
  BandKind scope_ = BandKind::Title;
  QDateTime now_;
};

QFont fontOf(const Font& f) {
  QFont q;
  // WenQuanYi first: the Noto CJK faces share one glyph between common
  // characters (方, 一, 日) and their Kangxi radicals, so text copied out of a
  // PDF (or searched in it) would come back as the radicals.
  QStringList faces{QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei"),
                    QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC")};
  if (!f.family.isEmpty()) faces.prepend(f.family);
  q.setFamilies(faces);
  // Painted in tenths of a millimetre: 1 pt = 25.4 / 72 mm.
  q.setPixelSize(qMax(1, qRound(f.size * 254.0 / 72.0)));
  q.setBold(f.bold);
  q.setItalic(f.italic);
  // The advances the PDF holds, not those rounded for a screen: what is
  // measured to fit a cell then fits it on paper too.
  q.setHintingPreference(QFont::PreferNoHinting);
  return q;
}

struct FontCache {
  QFont font;
  QFontMetricsF metrics;
};

// A number, a date, a time or a code: one word of digits, Latin letters and
// the signs figures are written with. It is never cut on paper.
bool isFigure(const QString& s) {
  if (s.isEmpty()) return false;
  for (QChar c : s) {
    const char16_t u = c.unicode();
    // Spaces and anything outside printable ASCII end it: "-1,250.00" is a figure, "1 250" is not.
    if (u > 0x7E || u <= 0x20) return false;
  }
  return true;
}

QRectF tenths(const QRectF& r) { return QRectF(r.x() * 10, r.y() * 10, r.width() * 10, r.height() * 10); }

// A text that does not fit its cell on one line: on as many lines as the
// cell holds when it holds two or more (broken between words where it can,
// else anywhere), the last one ending in "…" when text is left over; in a
// cell one line high, that line ends in "…". Kept to the cell.
void draw_fitted(QPainter& p, const QFont& font, const QFontMetricsF& fm, const Item& it, const QRectF& inner,
                 const QRectF& cell, const QString& s) {
  const double lineHeight = fm.height();
  const int room = lineHeight > 0 ? static_cast<int>(std::floor((inner.height() + 0.5) / lineHeight)) : 0;
  QStringList lines;
  if (room >= 2) {
    QTextLayout layout(s, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(inner.width());
      if (lines.size() == room - 1) {
        // The last line that fits takes the rest of the text.
        lines << fm.elidedText(s.mid(line.textStart()), Qt::ElideRight, inner.width());
        break;
      }
      // The space left at a break is dropped, or it would shift centred and right-aligned lines.
      lines << s.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
  } else {
    lines << fm.elidedText(s, Qt::ElideRight, inner.width());
  }
  const double block = lineHeight * static_cast<double>(lines.size()) - fm.leading();
  double y = it.valign == 0   ? inner.top()
             : it.valign == 2 ? inner.bottom() - block
                              : inner.top() + (inner.height() - block) / 2;
  p.save();
  p.setClipRect(cell, Qt::IntersectClip);
  for (const QString& line : lines) {
    const double w = fm.horizontalAdvance(line);
    const double x = it.halign == 1 ? inner.left() + (inner.width() - w) / 2
                     : it.halign == 2 ? inner.right() - w
                                      : inner.left();
    // drawText takes the baseline, while y is the top of the line.
    p.drawText(QPointF(x, y + fm.ascent()), line);
    y += lineHeight;
  }
  p.restore();
}

}  // namespace

struct TextWidths::Impl {
  explicit Impl(const QFont& f) : metrics(f) {}
  QFontMetricsF metrics;
  // Advances of characters outside the two quick ranges, in millimetres, measured when first met.
  // width adds to it although it is const.
  QHash<char16_t, double> others;
};

TextWidths::TextWidths(const Font& font) : d_(std::make_shared<Impl>(fontOf(font))) {
  // Painted in tenths of a millimetre.
  for (int c = 0; c < 128; ++c) ascii_[c] = d_->metrics.horizontalAdvance(QChar(c)) / 10;
  ideograph_ = d_->metrics.horizontalAdvance(QChar(0x56FD)) / 10;
  // The widest of the ASCII characters and the sample ideograph. Characters measured later do not
  // change it.
  widest_ = ideograph_;
  for (double a : ascii_) widest_ = qMax(widest_, a);
}

// Adds up single advances in millimetres without laying the text out, so kerning between letters
// is not counted.
double TextWidths::width(const QString& s) const {
  double w = 0;
  for (QChar c : s) {
    const char16_t u = c.unicode();
    if (u < 128) {
      w += ascii_[u];
    } else if (u >= 0x4E00 && u <= 0x9FFF) {
      w += ideograph_;  // the common ideographs share one advance
    } else {
      auto it = d_->others.constFind(u);
      if (it == d_->others.constEnd()) it = d_->others.insert(u, d_->metrics.horizontalAdvance(c) / 10);
      w += *it;
    }
  }
  return w;
}

// Reads the page count at the time of the call, so the result is final only once every part has
// been laid out.
QString Document::text(const Op& op) const {
  if (op.parts.size() == 1) return op.parts.first();
  return op.parts.join(QString::number(pageCount()));
}

QString Document::pageText(int page) const {
  QStringList out;
  // A page number out of range yields an empty page, and so an empty text.
  for (const Op& op : pages.value(page))
    if (op.kind == ItemKind::Text) out << text(op);
  return out.join(QLatin1Char('\n'));
}

QString format_value(const QVariant& v, const QString& format) { return text::display_value(v, format); }

// Nulls and values that are not numbers count as 0 rather than spoiling the sum. The text "12.5"
// adds 12.5, while "1,200" does not convert and adds 0.
double summed_value(const QVariant& v) {
  if (v.isNull()) return 0;
  bool ok = false;
  const double d = v.toDouble(&ok);
  return ok ? d : 0;
}

Document build(const Template& t, const RowSource& rows, const Variables& vars, const QVector<Column>& columns) {
  Document doc;
  const QVector<Template> parts = t.automatic ? automatic_parts(rows, vars, columns, t.page, t.name) : QVector<Template>{t};
  for (const Template& part : parts) {
    // The copy lives on the heap and is owned by the document, so the item pointers in the
    // operations stay valid after this function returns and the document is moved.
    auto tpl = std::make_shared<Template>(part);
    doc.sources.push_back(tpl);
    doc.page = tpl->page;
    Layout(*tpl, rows, vars, columns, doc).run();
  }
  return doc;
}

// Draws one page at the given scale and leaves the painter's state as it found it. A page number
// out of range draws nothing.
void paint_page(QPainter& p, const Document& d, int page, double pxPerMm) {
  if (page < 0 || page >= d.pageCount()) return;
  p.save();
  // One unit is now a tenth of a millimetre, so whole pixel sizes give fine enough steps for
  // fonts. At 600 dpi the factor is about 2.36.
  p.scale(pxPerMm / 10, pxPerMm / 10);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setBrush(Qt::NoBrush);
  // An item repeated on every row, such as a detail cell, has its font built and measured once per
  // page.
  QHash<const Item*, FontCache> fonts;
  QPen pen(Qt::black);
  pen.setCapStyle(Qt::FlatCap);
  double penWidth = -1;
  const QFont* current = nullptr;
  for (const Op& op : d.pages[page]) {
    const Item& it = *op.item;
    if (it.lineWidth != penWidth) {
      penWidth = it.lineWidth;
      pen.setWidthF(penWidth * 10);
      p.setPen(pen);
    }
    const QRectF r = tenths(op.rect);
    switch (op.kind) {
      // The line runs along the rectangle's diagonal: no height makes it horizontal, no width
      // makes it vertical.
      case ItemKind::Line: p.drawLine(r.topLeft(), r.topLeft() + QPointF(r.width(), r.height())); break;
      case ItemKind::Box: p.drawRect(r); break;
      case ItemKind::Text: {
        const QString s = d.text(op);
        if (!s.isEmpty()) {
          auto f = fonts.find(&it);
          if (f == fonts.end()) {
            const QFont font = fontOf(it.font);
            f = fonts.insert(&it, FontCache{font, QFontMetricsF(font)});
          }
          if (current != &f->font) {
            p.setFont(f->font);
            current = &f->font;
          }
          // A little air between the frame and the text.
          const QRectF inner = it.frame ? r.adjusted(8, 0, -8, 0) : r;
          if (it.wrap) {
            int flags = it.halign == 1 ? Qt::AlignHCenter : it.halign == 2 ? Qt::AlignRight : Qt::AlignLeft;
            flags |= it.valign == 0 ? Qt::AlignTop : it.valign == 2 ? Qt::AlignBottom : Qt::AlignVCenter;
            p.drawText(inner, flags | Qt::TextWrapAnywhere, s);
          } else {
            // One line placed by hand: much cheaper than a text layout per cell.
            const QFontMetricsF& fm = f->metrics;
            const double w = fm.horizontalAdvance(s);
            const double h = fm.ascent() + fm.descent();
            double x = inner.left();
            if (it.halign == 1) x = inner.left() + (inner.width() - w) / 2;
            else if (it.halign == 2) x = inner.right() - w;
            double y = inner.top() + fm.ascent();
            if (it.valign == 1) y = inner.top() + (inner.height() - h) / 2 + fm.ascent();
            else if (it.valign == 2) y = inner.bottom() - fm.descent();
            // An excess of up to 0.05 mm counts as fitting, so rounding alone does not shrink or
            // cut a text.
            const bool overflows = w > inner.width() + 0.5 || h > inner.height() + 0.5;
            // A figure may be drawn smaller, down to the smallest size (or
            // its own font's, when that is smaller still).
            const double scale = w > 0 && h > 0 ? qMin(inner.width() / w, inner.height() / h) : 0;
            const double px = f->font.pixelSize();
            // The lowest scale allowed, capped at 1 so that a font already below the smallest size
            // is not shrunk further. If kSmallestPoints were 6, the limit would be 21 pixels, and
            // a 35 pixel font could go down to 0.6.
            const double smallest = qMin(1.0, std::floor(kSmallestPoints * 254.0 / 72.0) / qMax(px, 1.0));
            if (!overflows) {
              p.drawText(QPointF(x, y), s);
            } else if (isFigure(s) && inner.width() > 0 && inner.height() > 0 && scale >= smallest - 1e-9) {
              // A figure is never cut: it is drawn smaller, whole, in its place.
              const double sw = w * scale;
              x = it.halign == 1 ? inner.left() + (inner.width() - sw) / 2
                  : it.halign == 2 ? inner.right() - sw
                                   : inner.left();
              const double top = it.valign == 0   ? inner.top()
                                 : it.valign == 2 ? inner.bottom() - h * scale
                                                  : inner.top() + (inner.height() - h * scale) / 2;
              p.save();
              // The origin moves to the baseline before scaling. In the other order the position
              // would be scaled as well and the figure would leave its cell.
              p.translate(x, top + fm.ascent() * scale);
              p.scale(scale, scale);
              p.drawText(QPointF(0, 0), s);
              p.restore();
            } else if (w > inner.width() + 0.5 && isFigure(s) && smallest < 1) {
              // A figure too long even at the smallest size: at that size, on
              // as many lines as the cell holds, else ending in "…".
              QFont small = f->font;
              small.setPixelSize(static_cast<int>(std::floor(kSmallestPoints * 254.0 / 72.0)));
              p.setFont(small);
              draw_fitted(p, small, QFontMetricsF(small), it, inner, r, s);
              // Later cells of this item skip setFont because current still names this font, so
              // the painter must have it again.
              p.setFont(f->font);
            } else if (w > inner.width() + 0.5) {
              // A text too long for its cell goes on below when the cell has
              // room, else ends in "…".
              draw_fitted(p, f->font, fm, it, inner, r, s);
            } else {
              // One too tall for its cell keeps to it.
              p.save();
              p.setClipRect(r, Qt::IntersectClip);
              p.drawText(QPointF(x, y), s);
              p.restore();
            }
          }
        }
        if (it.frame == FrameAll) {
          // All four sides go as one rectangle; otherwise each side is a separate bit and a
          // separate line.
          p.drawRect(r);
        } else if (it.frame) {
          if (it.frame & FrameLeft) p.drawLine(r.topLeft(), r.bottomLeft());
          if (it.frame & FrameTop) p.drawLine(r.topLeft(), r.topRight());
          if (it.frame & FrameRight) p.drawLine(r.topRight(), r.bottomRight());
          if (it.frame & FrameBottom) p.drawLine(r.bottomLeft(), r.bottomRight());
        }
        break;
      }
    }
  }
  p.restore();
}

namespace {

// Portrait here means that width and height are taken as given, so a page wider than it is high
// stays so. Margins are zero because Layout has already added the report's own.
QPageLayout layoutOf(const Page& page) {
  const QPageSize size(QSizeF(page.paperWidth(), page.paperHeight()), QPageSize::Millimeter, QString(),
                       QPageSize::ExactMatch);
  return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace

bool write_pdf(const Document& d, const QString& file, QString* error) {
  QPdfWriter w(file);
  // Resolution and paper are set before the painter begins, as beginning opens the first page with
  // them.
  w.setResolution(600);
  w.setPageLayout(layoutOf(d.page));
  w.setCreator(QStringLiteral("Tallyra"));
  w.setTitle(d.title);
  QPainter p;
  bool written = p.begin(&w);
  if (written) {
    const double pxPerMm = w.resolution() / 25.4;
    for (int i = 0; i < d.pageCount(); ++i) {
      // The painter starts on page one, so a new page is needed only before the later ones.
      if (i > 0) w.newPage();
      paint_page(p, d, i, pxPerMm);
    }
    // Ending the painter can fail too, so its result decides whether the file counts as written.
    written = p.end();
  }
  if (!written && error) *error = text::write_failure(file);
  return written;
}

void print(const Document& d, QPrinter& printer) {
  // Puts the origin at the corner of the paper. The positions already include the report's
  // margins, and the printer's would be added to them otherwise.
  printer.setFullPage(true);
  if (!d.title.isEmpty()) printer.setDocName(d.title);
  // The report's own paper, unless the user chose another in the dialog.
  if (printer.outputFormat() == QPrinter::PdfFormat) printer.setPageLayout(layoutOf(d.page));
  int from = 0, to = d.pageCount() - 1;
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    // The dialog counts pages from 1 and the document from 0. Pages 2 to 4 of a three-page report
    // become indexes 1 to 2.
    from = printer.fromPage() - 1;
    to = qMin(to, printer.toPage() - 1);
  }
  QPainter p;
  if (!p.begin(&printer)) return;
  // Taken from the printer after its setup, so millimetres keep their true size at whatever
  // resolution it uses.
  const double pxPerMm = printer.resolution() / 25.4;
  for (int i = from; i <= to; ++i) {
    if (i > from) printer.newPage();
    paint_page(p, d, i, pxPerMm);
  }
  p.end();
}

}  // namespace report
