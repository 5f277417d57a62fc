#include <cmath>

#include "platform/report/engine.h"
#include "platform/text/display.h"

namespace report {
namespace {

// The company variables the print dialog always passes; the title shows the
// name, the rest stay available to designed templates.
const char* const kCompanyVars[] = {"本单位名称", "本单位地址", "本单位电话", "本单位帐号", "本单位税号", "本单位邮编"};

bool isCompanyVar(const QString& n) {
  for (const char* c : kCompanyVars)
    if (n == QString::fromUtf8(c)) return true;
  return false;
}

Item text(double x, double y, double w, double h, const QString& t, double size = 9, int align = 0,
          int frame = 0, bool bold = false) {
  Item it;
  it.kind = ItemKind::Text;
  it.x = x;
  it.y = y;
  it.w = w;
  it.h = h;
  it.text = t;
  it.font.size = size;
  it.font.bold = bold;
  it.halign = align;
  it.frame = frame;
  return it;
}

// A text is copied into a template literally: brackets are doubled.
QString literal(const QString& s) {
  QString out = s;
  out.replace(QLatin1String("["), QLatin1String("[["));
  out.replace(QLatin1String("]"), QLatin1String("]]"));
  return out;
}

QString ref(const QString& name) { return QLatin1Char('[') + name + QLatin1Char(']'); }

// A number column adds up when its heading names a quantity or an amount
// (数量, 金额, 税额, 余额 ...); a price, a discount or a rate does not. Rows
// without headings (the field stands for it) cannot tell: every fractional
// column adds up.
bool addsUp(const Column& c) {
  if (c.caption.isEmpty() || c.caption == c.field) return true;
  return c.caption.contains(QString::fromUtf8("数量")) || c.caption.contains(QString::fromUtf8("额"));
}

// The table's font: 9 pt, painted 32 tenths of a millimetre high; it may
// shrink to the smallest size (6 pt, 21 tenths) before the table is printed
// in parts across.
constexpr int kBasePx = 32;
constexpr int kFloorPx = static_cast<int>(kSmallestPoints * 254 / 72);
double pointsOf(int px) { return px * 72.0 / 254.0; }
// A cell's air (0.8 mm either side, as the engine leaves it, and a little more).
constexpr double kPad = 2.2;
constexpr double kMinContent = 6;
// A text column is at most this wide; longer texts end in "…". Figures are
// never held to it.
constexpr double kTextCap = 60;

struct Info {
  Column col;
  int index = -1;
  bool number = false;  // right-aligned
  bool money = false;   // totalled
  double content = 0;   // the widest of its values, heading and total at the base font, mm
};

// Kind and width of each column, from every row and the total. Measuring
// stays cheap on long lists: a value is formatted and measured only when the
// most it could take (its character count, a number's from its magnitude and
// its mask's places) is more than the widest found so far, and a width is
// added up from cached character advances.
QVector<Info> measure(const RowSource& rows, const QVector<Column>& cols) {
  const TextWidths plain(Font{{}, pointsOf(kBasePx), false, false});
  const TextWidths bold(Font{{}, pointsOf(kBasePx), true, false});
  double figure = 0;  // the widest character a number is written with
  for (QChar c : QStringLiteral("0123456789-.,")) figure = qMax(figure, plain.width(QString(c)));
  const int n = rows.rowCount();
  QVector<Info> out;
  for (int i = 0; i < cols.size(); ++i) {
    const Column& c = cols[i];
    Info in;
    in.col = c;
    in.index = rows.columnIndex(c.field);
    const bool masked = text::is_number_mask(c.format);
    const int dot = static_cast<int>(c.format.indexOf(QLatin1Char('.')));
    const int places = masked && dot >= 0 ? static_cast<int>(c.format.size()) - dot : 0;
    const bool grouped = masked && c.format.contains(QLatin1Char(','));
    bool allNumbers = in.index >= 0 && n > 0, anyDouble = false, anyValue = false;
    double widest = 0;
    // A column shown by a text of its own (names, ticks) is a text column.
    for (int r = 0; r < n && in.index >= 0 && c.shown; ++r) {
      allNumbers = false;
      widest = qMax(widest, plain.width(c.shown(rows.value(r, in.index))));
    }
    for (int r = 0; r < n && in.index >= 0 && !c.shown; ++r) {
      const QVariant v = rows.value(r, in.index);
      if (v.isNull()) continue;
      anyValue = true;
      const int type = v.typeId();
      const bool isNumber = text::is_number(v);
      const bool isDouble = type == QMetaType::Double || type == QMetaType::Float;
      anyDouble = anyDouble || isDouble;
      allNumbers = allNumbers && isNumber;
      if (isNumber) {
        const double a = std::fabs(v.toDouble());
        const int whole = a < 10 ? 2 : static_cast<int>(std::log10(a)) + 2;  // one more for rounding up
        int most = whole + 1 + (grouped ? whole / 3 : 0);
        most += masked ? places : isDouble ? 17 : 0;
        if (most * figure <= widest) continue;
      } else if (type == QMetaType::QString && c.format.isEmpty() && plain.bound(v.toString().size()) <= widest) {
        // Shown as it is (a stored date only gets shorter).
        continue;
      }
      widest = qMax(widest, plain.width(text::display_value(v, c.format)));
    }
    in.number = (allNumbers && anyValue) || masked;
    // The grid's footer decides the totals where there is one.
    in.money = c.footerGiven ? !c.sumFormat.isEmpty()
                             : (allNumbers && anyValue && anyDouble && addsUp(c)) || !c.sumFormat.isEmpty();
    if (!in.number) widest = qMin(widest, kTextCap);
    widest = qMax(widest, bold.width(c.caption));
    if (in.money) {
      // The total as the engine adds it: every row in order.
      double sum = 0;
      for (int r = 0; r < n && in.index >= 0; ++r) sum += summed_value(rows.value(r, in.index));
      widest = qMax(widest, bold.width(text::display_value(sum, c.sumFormat.isEmpty() ? c.format : c.sumFormat)));
    } else if (c.footerGiven && c.footer == Column::FooterKind::Text) {
      widest = qMax(widest, bold.width(c.footerText));
    } else if (c.footerGiven && c.footer == Column::FooterKind::Count) {
      widest = qMax(widest, bold.width(QString::number(n)));
    } else if (i == 0 && !c.footerGiven) {
      widest = qMax(widest, bold.width(QString::fromUtf8("合计")));
    }
    in.content = qMax(widest, kMinContent);
    out.push_back(in);
  }
  return out;
}

// Where the table goes: the page (turned when the columns need it), the
// font, each column's width and the parts printed one after the other.
struct Plan {
  Page page;
  double avail = 0;
  int px = kBasePx;
  QVector<double> widths;
  QVector<QVector<int>> parts;
};

Plan plan(const QVector<Info>& info, const Page& page) {
  Plan p;
  p.page = page;
  const int n = static_cast<int>(info.size());
  auto widthsAt = [&](int px) {
    QVector<double> w;
    for (const Info& in : info) w << in.content * px / kBasePx + kPad;
    return w;
  };
  auto sum = [](const QVector<double>& w) {
    double t = 0;
    for (double x : w) t += x;
    return t;
  };
  p.avail = p.page.paperWidth() - p.page.left - p.page.right;
  p.widths = widthsAt(kBasePx);
  double total = sum(p.widths);
  if (total > p.avail && !p.page.landscape) {
    p.page.landscape = true;
    p.avail = p.page.paperWidth() - p.page.left - p.page.right;
  }
  // A smaller font while the columns do not fit, down to the floor.
  while (total > p.avail && p.px > kFloorPx) {
    --p.px;
    p.widths = widthsAt(p.px);
    total = sum(p.widths);
  }
  QVector<int> all;
  for (int i = 0; i < n; ++i) all << i;
  if (total <= p.avail) {
    // One part filling the line.
    if (total > 0)
      for (double& w : p.widths) w *= p.avail / total;
    p.parts << all;
    return p;
  }
  // Parts across, each repeating the first column when it is narrow.
  const bool repeat = n > 1 && p.widths[0] <= p.avail / 3;
  QVector<int> part;
  double used = 0;
  auto start = [&] {
    part.clear();
    used = 0;
    if (repeat) {
      part << 0;
      used = p.widths[0];
    }
  };
  start();
  for (int i = repeat ? 1 : 0; i < n; ++i) {
    const bool fresh = part.size() == (repeat ? 1 : 0);
    if (!fresh && used + p.widths[i] > p.avail) {
      p.parts << part;
      start();
    }
    part << i;
    used += p.widths[i];
  }
  p.parts << part;
  // A column wider than the page on its own keeps to it.
  for (double& w : p.widths) w = qMin(w, p.avail);
  return p;
}

Template makeTemplate(const QVector<Info>& info, const Plan& plan, const QVector<int>& shown, const Variables& vars,
                      const QString& name) {
  Template t;
  t.name = name;
  t.page = plan.page;
  const double avail = plan.avail;
  const double size = pointsOf(plan.px);

  // Title: the company and the caller's variables, two to a line.
  Band title;
  title.kind = BandKind::Title;
  double y = 0;
  title.items.push_back(text(0, y, avail, 9, ref(QString::fromUtf8(kCompanyVars[0])), 16, 1, 0, true));
  y += 10;
  QVector<Variable> listed;
  QString titleRef;
  for (const Variable& v : vars) {
    if (isCompanyVar(v.name)) continue;
    bool seen = false;
    for (const Variable& s : listed) seen = seen || s.name == v.name;
    if (seen) continue;
    if (v.name == QString::fromUtf8("标题")) {
      title.items.push_back(text(0, y, avail, 7, ref(v.name), 13, 1, 0, true));
      titleRef = QStringLiteral("  ") + ref(v.name);
      y += 8;
      continue;
    }
    listed.push_back(v);
  }
  const double half = avail / 2;
  for (int i = 0; i < listed.size(); ++i) {
    const double x = (i % 2) * half;
    // A value that names itself ("期间2026-01-01至…") reads as the window
    // shows it, not after its name again.
    const QString label = listed[i].value.startsWith(listed[i].name) ? QString()
                                                                      : literal(listed[i].name) + QString::fromUtf8("：");
    title.items.push_back(text(x, y, half, 5.5, label + ref(listed[i].name)));
    if (i % 2 == 1 || i == listed.size() - 1) y += 5.5;
  }
  title.items.push_back(text(0, y, avail, 5, QString::fromUtf8("打印日期：[#date]"), 8, 2));
  y += 5;
  title.height = y + 1;
  t.bands.push_back(title);

  Band header;
  header.kind = BandKind::ColumnHeader;
  header.height = 7;
  Band detail;
  detail.kind = BandKind::Detail;
  detail.height = 6;
  Band summary;
  summary.kind = BandKind::Summary;
  summary.height = 6;
  double x = 0;
  bool anySum = false;
  for (int k = 0; k < shown.size(); ++k) {
    const Info& in = info[shown[k]];
    const double w = plan.widths[shown[k]];
    header.items.push_back(text(x, 0, w, 7, literal(in.col.caption), size, 1, FrameAll, true));
    Item cell = text(x, 0, w, 6, ref(in.col.field), size, in.number ? 2 : 0, FrameAll);
    cell.format = in.col.format;
    detail.items.push_back(cell);
    QString sum;
    if (in.money) {
      sum = QStringLiteral("[sum:%1]").arg(in.col.field);
    } else if (in.col.footerGiven) {
      // The grid's own footer: its text (合计, or a figure the window worked
      // out), its count, or nothing.
      if (in.col.footer == Column::FooterKind::Text) sum = literal(in.col.footerText);
      else if (in.col.footer == Column::FooterKind::Count) sum = QStringLiteral("[#count]");
    } else if (k == 0) {
      sum = QString::fromUtf8("合计");
    }
    // A grid's footer of any kind is its totals line; rows without a grid
    // have one when a column adds up.
    anySum = anySum || in.money || (in.col.footerGiven && !sum.isEmpty());
    // Under figures, the grid's footer stands with them.
    const bool figure = in.money || (in.number && in.col.footerGiven && in.col.footer != Column::FooterKind::None);
    Item total = text(x, 0, w, 6, sum, size, figure ? 2 : 0, FrameAll, true);
    if (in.money) total.format = in.col.sumFormat.isEmpty() ? in.col.format : in.col.sumFormat;
    summary.items.push_back(total);
    x += w;
  }
  t.bands.push_back(header);
  t.bands.push_back(detail);
  if (anySum) t.bands.push_back(summary);

  Band footer;
  footer.kind = BandKind::PageFooter;
  footer.height = 8;
  footer.items.push_back(text(0, 2, avail, 5, QString::fromUtf8("第 [#page] 页  共 [#pages] 页"), 9, 1));
  t.bands.push_back(footer);

  Band pageHeader;
  pageHeader.kind = BandKind::PageHeader;
  pageHeader.height = 6;
  pageHeader.onFirstPage = false;  // the title says it there
  pageHeader.items.push_back(text(0, 0, half, 5, ref(QString::fromUtf8(kCompanyVars[0])) + titleRef, 8));
  pageHeader.items.push_back(text(half, 0, half, 5, QString::fromUtf8("打印日期：[#date]"), 8, 2));
  Item rule;
  rule.kind = ItemKind::Line;
  rule.y = 5.5;
  rule.w = avail;
  pageHeader.items.push_back(rule);
  t.bands.insert(0, pageHeader);
  return t;
}

QVector<Column> columnsOf(const RowSource& rows, const QVector<Column>& columns) {
  if (!columns.isEmpty()) return columns;
  QVector<Column> cols;
  for (const QString& c : rows.columns()) cols.push_back({c, c});
  return cols;
}

}  // namespace

QVector<Template> automatic_parts(const RowSource& rows, const Variables& vars, const QVector<Column>& columns,
                                  const Page& page, const QString& name) {
  const QVector<Info> info = measure(rows, columnsOf(rows, columns));
  const Plan p = plan(info, page);
  QVector<Template> out;
  for (const QVector<int>& part : p.parts) out << makeTemplate(info, p, part, vars, name);
  return out;
}

Template default_template(const RowSource& rows, const Variables& vars, const QVector<Column>& columns,
                          const Page& page, const QString& name) {
  // One template of every column (the designer's start, a workbook's columns):
  // at the size the printout takes, running past the page when it is printed
  // in parts.
  const QVector<Info> info = measure(rows, columnsOf(rows, columns));
  const Plan p = plan(info, page);
  QVector<int> all;
  for (int i = 0; i < info.size(); ++i) all << i;
  return makeTemplate(info, p, all, vars, name);
}

}  // namespace report
