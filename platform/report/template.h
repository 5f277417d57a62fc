#pragma once
// A report template: the page, its bands and the objects in them. Templates
// are declarative JSON (stored in the database and in .rep files); nothing in
// one is ever run, and parse() refuses any key or value it does not know.
//
// Text objects hold literal text with references in square brackets:
//   [name]        a variable of that name, else the field of the current row
//   [sum:field]   the field's sum over the band's scope (group, page, report)
//   [#count]      number of rows in the band's scope
//   [#line]       running line number of the detail row
//   [#page] [#pages] [#date] [#time]
// "[[" and "]]" stand for literal brackets. Values are printed as they are.
//
// Units are millimetres; band objects are placed relative to their band.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace report {

// The largest page or object measure, in millimetres, a template may hold;
// the designer's fields stop at the same limit.
inline constexpr double kMaxMm = 2000;

enum class BandKind { Title, PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

enum class ItemKind { Text, Line, Box };

enum Frame { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

// The smallest size text is printed at (points): the automatic template's
// table shrinks no further, and a figure too wide for its cell is drawn no
// smaller (unless its own font is smaller still).
inline constexpr double kSmallestPoints = 6;

struct Font {
  QString family;  // empty: the default face
  double size = 10;  // points
  bool bold = false;
  bool italic = false;
};

struct Item {
  ItemKind kind = ItemKind::Text;
  double x = 0, y = 0, w = 0, h = 0;  // a line runs from (x, y) to (x + w, y + h)
  QString text;
  Font font;
  int halign = 0;  // 0 left, 1 centre, 2 right
  int valign = 1;  // 0 top, 1 middle, 2 bottom
  QString format;  // number mask ("0.00", "#,##0.00") or date format ("yyyy-MM-dd")
  int frame = 0;   // Frame bits
  double lineWidth = 0.2;
  bool wrap = false;
};

struct Band {
  BandKind kind = BandKind::Detail;
  double height = 6;
  QString group;  // group header/footer: the field whose change starts a group
  bool onFirstPage = true;  // page header: also on the first page
  QVector<Item> items;
};

struct Page {
  QString size = QStringLiteral("A4");  // A3, A4, A5, B5, Letter, Legal or Custom
  double width = 0, height = 0;         // Custom only
  bool landscape = false;
  double left = 15, top = 12, right = 15, bottom = 12;
  // The paper size in millimetres after the orientation.
  double paperWidth() const;
  double paperHeight() const;
};

struct Template {
  QString name;
  Page page;
  // An automatic template is built at print time from the rows' visible
  // columns and the variables ("系统提供模板"); its bands are ignored.
  bool automatic = false;
  QVector<Band> bands;
};

// Reads a template; false with a reason when the text is not a template of
// this format (unknown keys, wrong types, values out of range, bad references).
bool parse(const QByteArray& json, Template& out, QString* error = nullptr);
QByteArray serialize(const Template& t);

// The automatic template of a new key.
Template automatic_template(const QString& name);

// Known paper sizes in millimetres (portrait); false for an unknown name.
bool paper_size(const QString& name, double& width, double& height);

const char* band_name(BandKind k);

}  // namespace report
