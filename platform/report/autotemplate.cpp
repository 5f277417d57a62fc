#include <QFontMetricsF>

#include "platform/report/engine.h"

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

// Width of a text in millimetres at the detail font, roughly: a CJK
// character takes two Latin ones.
double detailWidth(const QString& s) {
  double w = 0;
  for (QChar c : s) w += c.unicode() >= 0x2E80 ? 3.2 : 1.75;
  return w;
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

}  // namespace

Template default_template(const RowSource& rows, const Variables& vars, const QVector<Column>& columns,
                          const Page& page, const QString& name) {
  Template t;
  t.name = name;
  t.page = page;
  QVector<Column> cols = columns;
  if (cols.isEmpty())
    for (const QString& c : rows.columns()) cols.push_back({c, c});

  // Kind and width of each column from its heading and the first rows.
  struct Info {
    int index;
    bool number;  // right-aligned
    bool money;   // summed
    double width;
  };
  QVector<Info> info;
  const int sample = qMin(rows.rowCount(), 200);
  for (const Column& c : cols) {
    Info in{rows.columnIndex(c.field), false, false, detailWidth(c.caption)};
    bool allNumbers = in.index >= 0 && sample > 0, anyDouble = false, anyValue = false;
    for (int r = 0; r < sample && in.index >= 0; ++r) {
      const QVariant v = rows.value(r, in.index);
      if (v.isNull()) continue;
      anyValue = true;
      const int type = v.typeId();
      const bool isDouble = type == QMetaType::Double || type == QMetaType::Float;
      const bool isInt = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
                         type == QMetaType::ULongLong || type == QMetaType::Short;
      anyDouble = anyDouble || isDouble;
      if (!isDouble && !isInt) allNumbers = false;
      in.width = qMax(in.width, detailWidth(format_value(v, {})));
    }
    in.number = allNumbers && anyValue;
    in.money = in.number && anyDouble && addsUp(c);
    in.width = qBound(10.0, in.width + 3, 70.0);
    info.push_back(in);
  }

  double total = 0;
  for (const Info& in : info) total += in.width;
  double avail = t.page.paperWidth() - t.page.left - t.page.right;
  if (total > avail && !t.page.landscape) {
    t.page.landscape = true;
    avail = t.page.paperWidth() - t.page.left - t.page.right;
  }
  // Fill the line when the columns are few, squeeze them when they are many.
  const double factor = total > 0 ? avail / total : 1;
  if (factor < 1 || total < avail) {
    for (Info& in : info) in.width *= factor;
  }

  // Title: the company and the caller's variables, two to a line.
  Band title;
  title.kind = BandKind::Title;
  double y = 0;
  title.items.push_back(text(0, y, avail, 9, ref(QString::fromUtf8(kCompanyVars[0])), 16, 1, 0, true));
  y += 10;
  QVector<Variable> shown;
  QString titleRef;
  for (const Variable& v : vars) {
    if (isCompanyVar(v.name)) continue;
    bool seen = false;
    for (const Variable& s : shown) seen = seen || s.name == v.name;
    if (seen) continue;
    if (v.name == QString::fromUtf8("标题")) {
      title.items.push_back(text(0, y, avail, 7, ref(v.name), 13, 1, 0, true));
      titleRef = QStringLiteral("  ") + ref(v.name);
      y += 8;
      continue;
    }
    shown.push_back(v);
  }
  const double half = avail / 2;
  for (int i = 0; i < shown.size(); ++i) {
    const double x = (i % 2) * half;
    title.items.push_back(text(x, y, half, 5.5, literal(shown[i].name) + QString::fromUtf8("：") + ref(shown[i].name)));
    if (i % 2 == 1 || i == shown.size() - 1) y += 5.5;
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
  for (int i = 0; i < cols.size(); ++i) {
    const Info& in = info[i];
    header.items.push_back(text(x, 0, in.width, 7, literal(cols[i].caption), 9, 1, FrameAll, true));
    Item cell = text(x, 0, in.width, 6, ref(cols[i].field), 9, in.number ? 2 : 0, FrameAll);
    detail.items.push_back(cell);
    QString sum;
    if (in.money) {
      sum = QStringLiteral("[sum:%1]").arg(cols[i].field);
      anySum = true;
    } else if (i == 0) {
      sum = QString::fromUtf8("合计");
    }
    summary.items.push_back(text(x, 0, in.width, 6, sum, 9, in.money ? 2 : 0, FrameAll, true));
    x += in.width;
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

}  // namespace report
