/*
 * Reads report templates from JSON and writes them back. Parsing goes through a reader whose
 * methods check one kind of value each, fill the matching struct and record the first error; a
 * failure at any depth stops the parse. The page is read before the bands, since the closing
 * checks measure the bands against its printable height, bound the objects per page and match
 * group footers to headers. Writing leaves out keys that parsing would refuse in that place, as
 * well as several default values. The tables of names at the top serve both directions.
 */
#include "platform/report/template.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>

#include "platform/report/expression.h"

namespace report {
namespace {

const char* const kFormat = "tallyra-report";
constexpr int kVersion = 1;
// What a template may ask of the layout: objects in all, and objects placed
// on one page (a band repeats as often as it fits).
constexpr int kMaxItems = 1000;
constexpr double kMaxPageWork = 10000;

struct BandName {
  BandKind kind;
  const char* name;
};
// Used by the reader and by band_name(). A kind without an entry here would be written as an empty
// name, which parse() refuses.
constexpr BandName kBands[] = {
    {BandKind::Title, "title"},           {BandKind::PageHeader, "pageHeader"},
    {BandKind::ColumnHeader, "columnHeader"}, {BandKind::GroupHeader, "groupHeader"},
    {BandKind::Detail, "detail"},         {BandKind::GroupFooter, "groupFooter"},
    {BandKind::Summary, "summary"},       {BandKind::PageFooter, "pageFooter"},
};

struct PaperName {
  const char* name;
  double w, h;
};
// Upright sizes in millimetres; Page::paperWidth() and paperHeight() swap them for landscape.
constexpr PaperName kPapers[] = {
    {"A3", 297, 420}, {"A4", 210, 297}, {"A5", 148, 210}, {"B5", 176, 250},
    {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6},
};

// The position in the list is the number stored in Item: halign 2 is "right". Reordering the names
// would change what stored numbers mean to the layout, and serialize() relies on 0 being left and
// on 1 being middle in the list below.
const char* const kHAlign[] = {"left", "center", "right"};
const char* const kVAlign[] = {"top", "middle", "bottom"};

// Checks JSON values and copies them into the template structs. A missing optional key counts as
// success and leaves the target as it was, so the structs' own defaults apply. One reader serves a
// whole parse, because the error and the object count run across all bands.
class Reader {
 public:
  QString error;
  int objects = 0;  // read so far, in all bands

  // Returns false so that a caller can fail and return in one statement. The first reason is kept,
  // being the one closest to the fault.
  bool fail(const QString& where, const QString& what) {
    if (error.isEmpty()) error = where + QStringLiteral(": ") + what;
    return false;
  }

  // An unknown key is an error, so a misspelt one is reported instead of silently leaving a
  // default in place.
  bool onlyKeys(const QJsonObject& o, const QString& where, std::initializer_list<const char*> keys) {
    QSet<QString> known;
    for (const char* k : keys) known.insert(QString::fromLatin1(k));
    for (auto it = o.begin(); it != o.end(); ++it)
      if (!known.contains(it.key())) return fail(where, QStringLiteral("unknown key \"%1\"").arg(it.key()));
    return true;
  }

  bool number(const QJsonObject& o, const char* key, double& out, double lo, double hi, const QString& where) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return true;
    // Both bounds are allowed values. A number written as a text, or a null, is refused, since
    // only an absent key is undefined.
    if (!v.isDouble() || v.toDouble() < lo || v.toDouble() > hi)
      return fail(where, QStringLiteral("\"%1\" must be a number from %2 to %3").arg(QLatin1String(key)).arg(lo).arg(hi));
    out = v.toDouble();
    return true;
  }

  bool string(const QJsonObject& o, const char* key, QString& out, const QString& where, int maxLen = 4000) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return true;
    if (!v.isString() || v.toString().size() > maxLen)
      return fail(where, QStringLiteral("\"%1\" must be a text").arg(QLatin1String(key)));
    out = v.toString();
    return true;
  }

  bool boolean(const QJsonObject& o, const char* key, bool& out, const QString& where) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return true;
    if (!v.isBool()) return fail(where, QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key)));
    out = v.toBool();
    return true;
  }

  template <size_t N>
  bool choice(const QJsonObject& o, const char* key, int& out, const char* const (&names)[N], const QString& where) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return true;
    for (size_t i = 0; i < N; ++i)
      if (v.toString() == QLatin1String(names[i])) {
        out = static_cast<int>(i);
        return true;
      }
    return fail(where, QStringLiteral("unknown \"%1\"").arg(QLatin1String(key)));
  }

  bool page(const QJsonValue& v, Page& p) {
    const QString where = QStringLiteral("page");
    if (v.isUndefined()) return true;
    if (!v.isObject()) return fail(where, QStringLiteral("must be an object"));
    const QJsonObject o = v.toObject();
    if (!onlyKeys(o, where, {"size", "width", "height", "orientation", "margins"})) return false;
    if (!string(o, "size", p.size, where, 20)) return false;
    double w, h;
    if (p.size == QLatin1String("Custom")) {
      // number() accepts a missing key, so the presence of both sizes has to be tested first. A
      // named paper goes the other way and refuses them, leaving just one source for the size.
      if (!o.value(QLatin1String("width")).isDouble() || !o.value(QLatin1String("height")).isDouble())
        return fail(where, QStringLiteral("a custom page needs width and height"));
      if (!number(o, "width", p.width, 20, kMaxMm, where) || !number(o, "height", p.height, 20, kMaxMm, where))
        return false;
    } else if (!paper_size(p.size, w, h)) {
      return fail(where, QStringLiteral("unknown paper size \"%1\"").arg(p.size));
    } else if (o.contains(QLatin1String("width")) || o.contains(QLatin1String("height"))) {
      return fail(where, QStringLiteral("width and height belong to a custom page"));
    }
    const QJsonValue orient = o.value(QLatin1String("orientation"));
    if (!orient.isUndefined()) {
      if (orient.toString() == QLatin1String("landscape")) p.landscape = true;
      else if (orient.toString() == QLatin1String("portrait")) p.landscape = false;
      else return fail(where, QStringLiteral("orientation is portrait or landscape"));
    }
    const QJsonValue m = o.value(QLatin1String("margins"));
    if (!m.isUndefined()) {
      if (!m.isObject()) return fail(where, QStringLiteral("margins must be an object"));
      const QJsonObject mo = m.toObject();
      const QString mw = QStringLiteral("page.margins");
      if (!onlyKeys(mo, mw, {"left", "top", "right", "bottom"})) return false;
      if (!number(mo, "left", p.left, 0, 200, mw) || !number(mo, "top", p.top, 0, 200, mw) ||
          !number(mo, "right", p.right, 0, 200, mw) || !number(mo, "bottom", p.bottom, 0, 200, mw))
        return false;
    }
    // Checked after the orientation is known, because paperWidth() and paperHeight() depend on it.
    // More than 10 mm must remain each way: on A4 portrait, left and right together stay below 200
    // mm; on landscape, below 287 mm. It also runs when no margins were given, against the
    // defaults.
    if (p.left + p.right >= p.paperWidth() - 10 || p.top + p.bottom >= p.paperHeight() - 10)
      return fail(where, QStringLiteral("the margins leave no room"));
    return true;
  }

  bool font(const QJsonValue& v, Font& f, const QString& where) {
    if (v.isUndefined()) return true;
    if (!v.isObject()) return fail(where, QStringLiteral("font must be an object"));
    const QJsonObject o = v.toObject();
    // The chain stops at the first failure, so later fields are not read once one is wrong.
    return onlyKeys(o, where + QStringLiteral(".font"), {"family", "size", "bold", "italic"}) &&
           string(o, "family", f.family, where, 100) && number(o, "size", f.size, 2, 200, where) &&
           boolean(o, "bold", f.bold, where) && boolean(o, "italic", f.italic, where);
  }

  bool frame(const QJsonValue& v, int& out, const QString& where) {
    if (v.isUndefined()) return true;
    if (v.isBool()) {
      out = v.toBool() ? FrameAll : 0;
      return true;
    }
    if (!v.isString()) return fail(where, QStringLiteral("frame is true, false or some of \"ltrb\""));
    // Starts from no sides, so the text replaces the default instead of adding to it: "lt" gives
    // left and top, an empty text gives no frame. A repeated letter changes nothing.
    out = 0;
    for (QChar c : v.toString()) {
      switch (c.unicode()) {
        case 'l': out |= FrameLeft; break;
        case 't': out |= FrameTop; break;
        case 'r': out |= FrameRight; break;
        case 'b': out |= FrameBottom; break;
        default: return fail(where, QStringLiteral("frame is true, false or some of \"ltrb\""));
      }
    }
    return true;
  }

  bool item(const QJsonValue& v, Item& it, const QString& where) {
    if (!v.isObject()) return fail(where, QStringLiteral("must be an object"));
    const QJsonObject o = v.toObject();
    const QString type = o.value(QLatin1String("type")).toString();
    if (type == QLatin1String("text")) {
      it.kind = ItemKind::Text;
      if (!onlyKeys(o, where, {"type", "x", "y", "w", "h", "text", "font", "align", "valign", "format", "frame",
                               "lineWidth", "wrap"}))
        return false;
    } else if (type == QLatin1String("line") || type == QLatin1String("box")) {
      it.kind = type == QLatin1String("line") ? ItemKind::Line : ItemKind::Box;
      if (!onlyKeys(o, where, {"type", "x", "y", "w", "h", "lineWidth"})) return false;
    } else {
      return fail(where, QStringLiteral("unknown object type \"%1\"").arg(type));
    }
    // A line's w and h are its run from x, y and may point left or up, hence the negative range.
    // Texts and boxes need sizes of 0 or more.
    const double lo = it.kind == ItemKind::Line ? -kMaxMm : 0;
    if (!number(o, "x", it.x, 0, kMaxMm, where) || !number(o, "y", it.y, 0, kMaxMm, where) ||
        !number(o, "w", it.w, lo, kMaxMm, where) || !number(o, "h", it.h, lo, kMaxMm, where) ||
        !number(o, "lineWidth", it.lineWidth, 0, 10, where))
      return false;
    // Lines and boxes are finished here; onlyKeys() has already refused the text-only keys for
    // them.
    if (it.kind != ItemKind::Text) return true;
    QString err;
    if (!string(o, "text", it.text, where) || !font(o.value(QLatin1String("font")), it.font, where) ||
        !choice(o, "align", it.halign, kHAlign, where) || !choice(o, "valign", it.valign, kVAlign, where) ||
        !string(o, "format", it.format, where, 60) || !frame(o.value(QLatin1String("frame")), it.frame, where) ||
        !boolean(o, "wrap", it.wrap, where))
      return false;
    // References are checked while reading, so an open bracket or unknown #word is reported with
    // the object's place in the template.
    if (!Expression::check(it.text, &err)) return fail(where, err);
    return true;
  }

  bool band(const QJsonValue& v, Band& b, const QString& where) {
    if (!v.isObject()) return fail(where, QStringLiteral("must be an object"));
    const QJsonObject o = v.toObject();
    if (!onlyKeys(o, where, {"kind", "height", "group", "onFirstPage", "items"})) return false;
    const QString kind = o.value(QLatin1String("kind")).toString();
    bool found = false;
    for (const BandName& n : kBands)
      if (kind == QLatin1String(n.name)) {
        b.kind = n.kind;
        found = true;
      }
    if (!found) return fail(where, QStringLiteral("unknown band kind \"%1\"").arg(kind));
    if (!number(o, "height", b.height, 0, kMaxMm, where) || !string(o, "group", b.group, where, 100) ||
        !boolean(o, "onFirstPage", b.onFirstPage, where))
      return false;
    if (b.kind != BandKind::PageHeader && o.contains(QLatin1String("onFirstPage")))
      return fail(where, QStringLiteral("only the page header has onFirstPage"));
    // A group band must name its field, and other bands must not carry one; serialize() writes the
    // key by the same rule.
    const bool grouped = b.kind == BandKind::GroupHeader || b.kind == BandKind::GroupFooter;
    if (grouped && b.group.isEmpty()) return fail(where, QStringLiteral("a group band needs its group field"));
    if (!grouped && o.contains(QLatin1String("group"))) return fail(where, QStringLiteral("only group bands have a group"));
    const QJsonValue items = o.value(QLatin1String("items"));
    if (items.isUndefined()) return true;
    if (!items.isArray()) return fail(where, QStringLiteral("items must be a list"));
    const QJsonArray a = items.toArray();
    for (int i = 0; i < a.size(); ++i) {
      // Counted over all bands and before the object is read, so reading stops at object 1001
      // whichever band holds it.
      if (++objects > kMaxItems) return fail(where, QStringLiteral("more than %1 objects in the template").arg(kMaxItems));
      Item it;
      if (!item(a[i], it, where + QStringLiteral(".items[%1]").arg(i))) return false;
      b.items.push_back(it);
    }
    return true;
  }
};

// Only the size is written every time. The other keys appear when set, and font() leaves the
// defaults for those it does not find.
QJsonObject fontJson(const Font& f) {
  QJsonObject o;
  if (!f.family.isEmpty()) o.insert(QStringLiteral("family"), f.family);
  o.insert(QStringLiteral("size"), f.size);
  if (f.bold) o.insert(QStringLiteral("bold"), true);
  if (f.italic) o.insert(QStringLiteral("italic"), true);
  return o;
}

// Gives the letters that Reader::frame() reads: left and right make "lr". The full frame yields no
// letters because serialize() writes it as true.
QString frameText(int f) {
  if (f == FrameAll) return QString();
  QString s;
  if (f & FrameLeft) s += QLatin1Char('l');
  if (f & FrameTop) s += QLatin1Char('t');
  if (f & FrameRight) s += QLatin1Char('r');
  if (f & FrameBottom) s += QLatin1Char('b');
  return s;
}

}  // namespace

double Page::paperWidth() const {
  double w = width, h = height;
  // For a name that is not in the table paper_size() leaves w and h alone, so the stored width and
  // height serve as the fallback.
  if (size != QLatin1String("Custom")) paper_size(size, w, h);
  return landscape ? h : w;
}

double Page::paperHeight() const {
  double w = width, h = height;
  if (size != QLatin1String("Custom")) paper_size(size, w, h);
  return landscape ? w : h;
}

// Names match by exact case. The outputs are written only on success.
bool paper_size(const QString& name, double& width, double& height) {
  for (const PaperName& p : kPapers)
    if (name == QLatin1String(p.name)) {
      width = p.w;
      height = p.h;
      return true;
    }
  return false;
}

const char* band_name(BandKind k) {
  for (const BandName& n : kBands)
    if (n.kind == k) return n.name;
  return "";
}

// The result is assembled in a local template and copied to out at the very end, so a failed parse
// leaves out untouched. The error is set only on failure; a successful parse does not clear an old
// text in it.
bool parse(const QByteArray& json, Template& out, QString* error) {
  Reader r;
  auto finish = [&](bool ok) {
    if (!ok && error) *error = r.error;
    return ok;
  };
  QJsonParseError pe;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
  if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
    r.error = QStringLiteral("not a JSON object");
    return finish(false);
  }
  const QJsonObject o = doc.object();
  const QString where = QStringLiteral("template");
  if (!r.onlyKeys(o, where, {"format", "version", "name", "automatic", "page", "bands"})) return finish(false);
  if (o.value(QLatin1String("format")).toString() != QLatin1String(kFormat))
    return finish(r.fail(where, QStringLiteral("not a report template")));
  // A missing version reads as -1 and is refused like a wrong one; the format and the version are
  // the two keys a template cannot omit.
  if (o.value(QLatin1String("version")).toInt(-1) != kVersion)
    return finish(r.fail(where, QStringLiteral("unknown version")));
  Template t;
  if (!r.string(o, "name", t.name, where, 200) || !r.boolean(o, "automatic", t.automatic, where) ||
      !r.page(o.value(QLatin1String("page")), t.page))
    return finish(false);
  const QJsonValue bands = o.value(QLatin1String("bands"));
  if (!bands.isUndefined()) {
    if (!bands.isArray()) return finish(r.fail(where, QStringLiteral("bands must be a list")));
    const QJsonArray a = bands.toArray();
    for (int i = 0; i < a.size(); ++i) {
      Band b;
      if (!r.band(a[i], b, QStringLiteral("bands[%1]").arg(i))) return finish(false);
      t.bands.push_back(b);
    }
  }
  // Every band fits the printable page, and a page places a bounded number of
  // objects: the bands of the data repeat as often as they fit, the others
  // come once.
  const double printable = t.page.paperHeight() - t.page.top - t.page.bottom;
  double work = 0;
  for (int i = 0; i < t.bands.size(); ++i) {
    const Band& b = t.bands[i];
    const QString bw = QStringLiteral("bands[%1]").arg(i);
    // The small tolerance lets a band exactly as tall as the printable page pass despite rounding
    // in the subtraction.
    if (b.height > printable + 1e-6) return finish(r.fail(bw, QStringLiteral("taller than the printable page")));
    const bool repeats = b.kind == BandKind::Detail || b.kind == BandKind::GroupHeader || b.kind == BandKind::GroupFooter;
    // An empty band places nothing, so it may have any height up to the page, even 0, which would
    // otherwise break the division below.
    if (b.items.isEmpty()) continue;
    // A repeated band without height never fills a page.
    if (repeats && b.height < 0.05) return finish(r.fail(bw, QStringLiteral("objects on a band without height")));
    // With 277 mm printable, a 7 mm detail band fits 39 times and counts as 40; with 12 objects it
    // adds 480. A band that comes once adds just its number of objects.
    work += b.items.size() * (repeats ? std::floor(printable / b.height) + 1 : 1);
  }
  if (work > kMaxPageWork)
    return finish(r.fail(where, QStringLiteral("a page would place more than %1 objects").arg(kMaxPageWork)));
  // Group footers close groups that a header opened.
  QStringList groups;
  for (const Band& b : t.bands)
    if (b.kind == BandKind::GroupHeader) groups << b.group;
  // All headers are gathered first, so a footer may stand before its header in the list. The field
  // names are compared with case.
  for (const Band& b : t.bands)
    if (b.kind == BandKind::GroupFooter && !groups.contains(b.group))
      return finish(r.fail(where, QStringLiteral("group footer \"%1\" has no header").arg(b.group)));
  out = t;
  return finish(true);
}

// Writes the form parse() reads. Where a value is left out, such as a line width of 0.2, the
// number tested here has to equal the default in the struct, because parse() keeps that default
// for an absent key.
QByteArray serialize(const Template& t) {
  QJsonObject o;
  o.insert(QStringLiteral("format"), QLatin1String(kFormat));
  o.insert(QStringLiteral("version"), kVersion);
  if (!t.name.isEmpty()) o.insert(QStringLiteral("name"), t.name);
  if (t.automatic) o.insert(QStringLiteral("automatic"), true);
  QJsonObject page;
  page.insert(QStringLiteral("size"), t.page.size);
  // Written for a custom page only: parse() refuses width and height next to a named paper.
  if (t.page.size == QLatin1String("Custom")) {
    page.insert(QStringLiteral("width"), t.page.width);
    page.insert(QStringLiteral("height"), t.page.height);
  }
  page.insert(QStringLiteral("orientation"), t.page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
  page.insert(QStringLiteral("margins"), QJsonObject{{QStringLiteral("left"), t.page.left},
                                                     {QStringLiteral("top"), t.page.top},
                                                     {QStringLiteral("right"), t.page.right},
                                                     {QStringLiteral("bottom"), t.page.bottom}});
  o.insert(QStringLiteral("page"), page);
  QJsonArray bands;
  for (const Band& b : t.bands) {
    QJsonObject bo;
    bo.insert(QStringLiteral("kind"), QLatin1String(band_name(b.kind)));
    bo.insert(QStringLiteral("height"), b.height);
    if (b.kind == BandKind::GroupHeader || b.kind == BandKind::GroupFooter) bo.insert(QStringLiteral("group"), b.group);
    // Only a page header may carry this key, and it is written only to switch the default off.
    if (b.kind == BandKind::PageHeader && !b.onFirstPage) bo.insert(QStringLiteral("onFirstPage"), false);
    QJsonArray items;
    for (const Item& it : b.items) {
      QJsonObject io;
      io.insert(QStringLiteral("type"), it.kind == ItemKind::Text ? QStringLiteral("text")
                                        : it.kind == ItemKind::Line ? QStringLiteral("line")
                                                                    : QStringLiteral("box"));
      io.insert(QStringLiteral("x"), it.x);
      io.insert(QStringLiteral("y"), it.y);
      io.insert(QStringLiteral("w"), it.w);
      io.insert(QStringLiteral("h"), it.h);
      if (it.lineWidth != 0.2) io.insert(QStringLiteral("lineWidth"), it.lineWidth);
      // These keys are refused on lines and boxes, so they are written for texts alone.
      if (it.kind == ItemKind::Text) {
        io.insert(QStringLiteral("text"), it.text);
        io.insert(QStringLiteral("font"), fontJson(it.font));
        if (it.halign != 0) io.insert(QStringLiteral("align"), QLatin1String(kHAlign[it.halign]));
        if (it.valign != 1) io.insert(QStringLiteral("valign"), QLatin1String(kVAlign[it.valign]));
        if (!it.format.isEmpty()) io.insert(QStringLiteral("format"), it.format);
        if (it.frame == FrameAll) io.insert(QStringLiteral("frame"), true);
        else if (it.frame) io.insert(QStringLiteral("frame"), frameText(it.frame));
        if (it.wrap) io.insert(QStringLiteral("wrap"), true);
      }
      items.push_back(io);
    }
    bo.insert(QStringLiteral("items"), items);
    bands.push_back(bo);
  }
  o.insert(QStringLiteral("bands"), bands);
  return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

// Holds no bands, just the name and the flag that marks it for expansion when the report is built;
// the page keeps its defaults until the caller sets it.
Template automatic_template(const QString& name) {
  Template t;
  t.name = name;
  t.automatic = true;
  return t;
}

}  // namespace report
