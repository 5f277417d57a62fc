#pragma once
// Lays a template out over rows and variables into pages, and paints those
// pages on any QPainter: the preview, a printer and a PDF file share this one
// renderer.
#include <QRectF>
#include <QStringList>
#include <QVector>

#include <memory>

#include "platform/report/rowsource.h"
#include "platform/report/template.h"

class QPainter;
class QPrinter;

namespace report {

// One thing drawn on a page, in millimetres from the paper's top left.
struct Op {
  ItemKind kind = ItemKind::Text;
  QRectF rect;
  const Item* item = nullptr;  // style: font, alignment, frame, line width
  // The text, cut where the page count goes (known only once all pages are laid out).
  QStringList parts;
};

class Document {
 public:
  Page page;
  // The caption of the window printed from: the PDF's title, the printer's document name.
  QString title;
  QVector<QVector<Op>> pages;
  int pageCount() const { return static_cast<int>(pages.size()); }
  QString text(const Op& op) const;
  // Every text on a page joined by new lines (find, tests).
  QString pageText(int page) const;
  // The templates the ops point into (an automatic one too wide for the
  // page is printed in parts, one after the other); shared so copies stay valid.
  QVector<std::shared_ptr<const Template>> sources;
};

// An automatic template is expanded first (see default_template).
Document build(const Template& t, const RowSource& rows, const Variables& vars,
               const QVector<Column>& columns = {});

// The template "系统提供模板" makes: the title with the company name and the
// caller's variables, a heading per column, one framed line per row, sums of
// the money and quantity columns and page numbers. Columns: the visible
// columns given, else every column of the rows.
Template default_template(const RowSource& rows, const Variables& vars, const QVector<Column>& columns,
                          const Page& page, const QString& name = {});

// The template "系统提供模板" as printed: default_template fitted to the
// page. Each column is as wide as its widest value over all rows, its total
// and its heading; columns too wide for the page take a smaller font, down to
// a floor, and beyond that the table is printed in parts across (all rows of
// the first columns, then of the next), each part repeating the first column.
QVector<Template> automatic_parts(const RowSource& rows, const Variables& vars, const QVector<Column>& columns,
                                  const Page& page, const QString& name = {});

// Widths of one-line texts in millimetres at a font, added up from each
// character's advance (looked up once): cheap enough to measure every value
// of a long list.
class TextWidths {
 public:
  explicit TextWidths(const Font& font);
  double width(const QString& s) const;
  // The most a text of n characters can take (each as wide as a Chinese one).
  double bound(qsizetype n) const { return double(n) * widest_; }

 private:
  double ascii_[128];
  double widest_ = 0;
  double ideograph_ = 0;
  struct Impl;
  std::shared_ptr<Impl> d_;
};

// Paints a page; pxPerMm maps millimetres to the painter's device pixels.
void paint_page(QPainter& p, const Document& d, int page, double pxPerMm);
// False with the reason, as the user reads it, when the file cannot be written.
bool write_pdf(const Document& d, const QString& file, QString* error = nullptr);
// Prints the pages (all, or the printer's chosen range) on a set-up printer.
void print(const Document& d, QPrinter& printer);

// A value as printed: numbers by their mask, dates by their format, texts as
// they are.
QString format_value(const QVariant& v, const QString& format);
// A value as a total adds it: its number, or 0.
double summed_value(const QVariant& v);

}  // namespace report
