/*
 * Shows a laid-out report one page at a time and lets the user turn pages, zoom, search, print and
 * export. Layout turns the template, rows and variables into a document, which the page widget
 * draws through a pointer; it runs at construction and again after page setup. Page turns, zoom
 * changes and search hits end in the same refresh, which copies page and zoom to the widget and
 * updates the navigation controls. Printing and PDF use the finished document, while the workbook
 * is tabulated anew from the template and rows.
 */
#include "platform/report/preview.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/report/toolbar.h"
#include "platform/report/workbook.h"
#include "platform/text/files.h"

namespace report {

// One page on screen, with the found text marked.
class PageView : public QWidget {
 public:
  explicit PageView(QWidget* parent) : QWidget(parent) { setAutoFillBackground(false); }
  const Document* doc = nullptr;
  int page = 0;
  double zoom = 1;
  QRectF mark;  // millimetres

  // Screen pixels per millimetre: at 96 dpi and zoom 1 this is 96 / 25.4, about 3.78.
  double pxPerMm() const { return logicalDpiX() / 25.4 * zoom; }
  // Sizes the widget to the whole paper, so the scroll area knows how far to scroll. A4 portrait
  // at 96 dpi and zoom 1 is 793.7 pixels wide, rounded up to 794, plus one: 795.
  void fit() {
    if (!doc) return;
    const double k = pxPerMm();
    setFixedSize(qCeil(doc->page.paperWidth() * k) + 1, qCeil(doc->page.paperHeight() * k) + 1);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::gray);
    // drawRect strokes one pixel beyond its rectangle's width and height, so the outline is shrunk
    // by one to stay inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!doc) return;
    p.setRenderHint(QPainter::Antialiasing);
    paint_page(p, *doc, page, pxPerMm());
    // The mark is kept in millimetres and scaled here, so it stays on the found text when the zoom
    // changes. It is painted after the page and is translucent, leaving the text readable.
    if (!mark.isNull()) {
      const double k = pxPerMm();
      p.fillRect(QRectF(mark.x() * k, mark.y() * k, mark.width() * k, mark.height() * k), QColor(255, 200, 0, 90));
    }
  }
};

Preview::Preview(const Template& t, const RowSource& rows, const Variables& vars, const QVector<Column>& columns,
                 QWidget* parent)
    : QDialog(parent), tpl_(t), rows_(rows), vars_(vars), columns_(columns) {
  setObjectName(QStringLiteral("Preview"));
  setWindowTitle(QStringLiteral("打印预览"));
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  resize(960, 720);

  auto* bar = new QHBoxLayout;
  zoomBox = new QComboBox(this);
  zoomBox->setObjectName(QStringLiteral("zoomBox"));
  for (double z : kZoomSteps) zoomBox->addItem(QStringLiteral("%1%").arg(qRound(z * 100)));
  zoomBox->addItem(QStringLiteral("页宽"));
  zoomBox->addItem(QStringLiteral("整页"));
  // Selecting in code does not emit activated, so zoom_ keeps its initial 1.0 and the entry at
  // this index has to stand for that zoom.
  zoomBox->setCurrentIndex(2);
  firstButton = tool_button(this, "firstButton", QStringLiteral("首页"));
  priorButton = tool_button(this, "priorButton", QStringLiteral("上页"), QStringLiteral("上页 (PgUp)"));
  nextButton = tool_button(this, "nextButton", QStringLiteral("下页"), QStringLiteral("下页 (PgDn)"));
  lastButton = tool_button(this, "lastButton", QStringLiteral("末页"));
  pageBox = new QSpinBox(this);
  pageBox->setObjectName(QStringLiteral("pageBox"));
  pageLabel = new QLabel(this);
  printButton = tool_button(this, "printButton", QStringLiteral("打印"));
  setupButton = tool_button(this, "setupButton", QStringLiteral("页面设置"));
  findEdit = new QLineEdit(this);
  findEdit->setObjectName(QStringLiteral("findEdit"));
  findEdit->setPlaceholderText(QStringLiteral("查找内容"));
  findEdit->setMaximumWidth(160);
  findButton = tool_button(this, "findButton", QStringLiteral("查找"), QStringLiteral("查找下一个 (F3)"));
  pdfButton = tool_button(this, "pdfButton", QStringLiteral("存为PDF"));
  xlsButton = tool_button(this, "xlsButton", QStringLiteral("存为Excel"));
  exitButton = tool_button(this, "exitButton", QStringLiteral("退出"));
  bar->addWidget(zoomBox);
  for (QWidget* w : std::initializer_list<QWidget*>{firstButton, priorButton, pageBox, pageLabel, nextButton, lastButton,
                                                    printButton, setupButton, findEdit, findButton, pdfButton, xlsButton})
    bar->addWidget(w);
  bar->addStretch();
  bar->addWidget(exitButton);

  scroll_ = new QScrollArea(this);
  scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  scroll_->setBackgroundRole(QPalette::Dark);
  view_ = new PageView(scroll_);
  scroll_->setWidget(view_);
  statusLabel = new QLabel(this);
  statusLabel->setObjectName(QStringLiteral("statusLabel"));

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(scroll_, 1);
  layout->addWidget(statusLabel);

  choosePrinter = [this](QPrinter& printer) {
    QPrintDialog d(&printer, this);
    d.setOption(QAbstractPrintDialog::PrintPageRange);
    return d.exec() == QDialog::Accepted;
  };
  askPdfFile = [this] {
    return QFileDialog::getSaveFileName(this, QStringLiteral("存为PDF"), tpl_.name + QStringLiteral(".pdf"),
                                        QStringLiteral("PDF (*.pdf)"));
  };
  askXlsxFile = [this] {
    return QFileDialog::getSaveFileName(this, QStringLiteral("存为Excel"), tpl_.name + QStringLiteral(".xlsx"),
                                        QStringLiteral("Excel (*.xlsx)"));
  };
  askPage = [this](Page& page) {
    QPrinter printer;
    // QPageLayout takes the size of the upright sheet and turns it by the orientation, while
    // paperWidth() and paperHeight() are already turned. They are swapped back for landscape: A4
    // landscape reports 297 x 210 and is passed as 210 x 297.
    printer.setPageLayout(QPageLayout(
        QPageSize(QSizeF(page.landscape ? page.paperHeight() : page.paperWidth(),
                         page.landscape ? page.paperWidth() : page.paperHeight()),
                  QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
        page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(page.left, page.top, page.right, page.bottom), QPageLayout::Millimeter));
    QPageSetupDialog d(&printer, this);
    if (d.exec() != QDialog::Accepted) return false;
    const QPageLayout l = printer.pageLayout();
    // This is the upright size again, whatever the orientation, which is how Page stores width and
    // height next to its landscape flag.
    const QSizeF s = l.pageSize().size(QPageSize::Millimeter);
    page.size = QStringLiteral("Custom");
    page.width = s.width();
    page.height = s.height();
    page.landscape = l.orientation() == QPageLayout::Landscape;
    const QMarginsF m = l.margins(QPageLayout::Millimeter);
    page.left = m.left();
    page.top = m.top();
    page.right = m.right();
    page.bottom = m.bottom();
    return true;
  };

  connect(zoomBox, &QComboBox::activated, this, &Preview::applyZoomChoice);
  connect(firstButton, &QToolButton::clicked, this, [this] { goToPage(0); });
  connect(priorButton, &QToolButton::clicked, this, [this] { goToPage(page_ - 1); });
  connect(nextButton, &QToolButton::clicked, this, [this] { goToPage(page_ + 1); });
  connect(lastButton, &QToolButton::clicked, this, [this] { goToPage(doc_.pageCount() - 1); });
  // The box counts from 1 and page_ from 0. setRange() in relayout() can also raise this signal,
  // as when the box's initial 0 is pushed up to 1; the comparison drops such a change if the page
  // is already current.
  connect(pageBox, &QSpinBox::valueChanged, this, [this](int v) {
    if (v - 1 != page_) goToPage(v - 1);
  });
  connect(printButton, &QToolButton::clicked, this, &Preview::printReport);
  connect(setupButton, &QToolButton::clicked, this, &Preview::pageSetup);
  connect(findButton, &QToolButton::clicked, this, [this] { find(findEdit->text()); });
  connect(findEdit, &QLineEdit::returnPressed, this, [this] { find(findEdit->text()); });
  // A newly typed text is searched from the top of the page on view, not from the last hit.
  // textEdited fires for the user's edits only, so setText() does not move the position.
  connect(findEdit, &QLineEdit::textEdited, this, [this] {
    findPage_ = page_;
    findOp_ = -1;
  });
  connect(pdfButton, &QToolButton::clicked, this, &Preview::savePdf);
  connect(xlsButton, &QToolButton::clicked, this, &Preview::saveXlsx);
  connect(exitButton, &QToolButton::clicked, this, &QDialog::reject);

  // Comes last because it fills pageBox, pageLabel and view_, which must exist by then.
  relayout();
}

Preview::~Preview() = default;

// Kept in title_ as well, since relayout() replaces doc_ and has to put the title back.
void Preview::setTitle(const QString& title) {
  title_ = title;
  doc_.title = title;
}

void Preview::relayout() {
  doc_ = build(tpl_, rows_, vars_, columns_);
  doc_.title = title_;
  view_->doc = &doc_;
  pageBox->setRange(1, qMax(1, doc_.pageCount()));
  pageLabel->setText(QStringLiteral("/ %1").arg(doc_.pageCount()));
  // The find position is an index into the ops of the old document and means nothing in the new
  // one.
  findPage_ = 0;
  findOp_ = -1;
  // Stays on the same page where it still exists: index 7 in a document that shrank to five pages
  // becomes index 4.
  goToPage(qMin(page_, doc_.pageCount() - 1));
}

void Preview::refresh() {
  view_->page = page_;
  view_->zoom = zoom_;
  view_->fit();
  // The box is only following page_ here, so its valueChanged is held back.
  QSignalBlocker block(pageBox);
  pageBox->setValue(page_ + 1);
  firstButton->setEnabled(page_ > 0);
  priorButton->setEnabled(page_ > 0);
  nextButton->setEnabled(page_ < doc_.pageCount() - 1);
  lastButton->setEnabled(page_ < doc_.pageCount() - 1);
}

void Preview::setZoom(double z) {
  zoom_ = qBound(0.1, z, 5.0);
  refresh();
}

// The entries after the fixed steps are page width, then whole page. Four pixels are held back for
// the rounding and extra pixel in PageView::fit(). An 800 pixel wide viewport at 96 dpi leaves 796
// pixels or 210.6 mm, so A4 portrait gets a zoom of about 1.003 by width.
void Preview::applyZoomChoice(int index) {
  if (index < int(std::size(kZoomSteps))) return setZoom(kZoomSteps[index]);
  const double mmPerPx = 25.4 / logicalDpiX();
  const QSize room = scroll_->viewport()->size() - QSize(4, 4);
  const double byWidth = room.width() * mmPerPx / doc_.page.paperWidth();
  const double byHeight = room.height() * mmPerPx / doc_.page.paperHeight();
  setZoom(index == int(std::size(kZoomSteps)) ? byWidth : qMin(byWidth, byHeight));
}

// Takes any index and clamps it, so callers may pass page_ - 1 or page_ + 1 unchecked; a document
// without pages gives 0. The mark is dropped on a page other than that of the find position, which
// is why find() sets findPage_ before calling this.
void Preview::goToPage(int page) {
  page_ = qBound(0, page, qMax(0, doc_.pageCount() - 1));
  if (findPage_ != page_) view_->mark = QRectF();
  refresh();
}

bool Preview::find(const QString& text) {
  if (text.isEmpty()) return false;
  // The first pass starts just after the last hit: with findPage_ 2 and findOp_ 5 it begins at op
  // 6 of page 2. The second covers the document from its start, so a text that occurs once is
  // found again on each search.
  for (int pass = 0; pass < 2; ++pass) {
    for (int pg = findPage_; pg < doc_.pageCount(); ++pg) {
      const QVector<Op>& ops = doc_.pages[pg];
      for (int i = pg == findPage_ ? findOp_ + 1 : 0; i < ops.size(); ++i) {
        if (ops[i].kind != ItemKind::Text || !doc_.text(ops[i]).contains(text, Qt::CaseInsensitive)) continue;
        findPage_ = pg;
        findOp_ = i;
        view_->mark = ops[i].rect;
        goToPage(pg);
        const double k = view_->pxPerMm();
        // Done after goToPage(), when the widget shows the right page; the hit's centre is
        // converted to widget pixels and kept 50 and 80 pixels from the viewport's edges where
        // possible.
        scroll_->ensureVisible(int(ops[i].rect.center().x() * k), int(ops[i].rect.center().y() * k), 50, 80);
        statusLabel->clear();
        return true;
      }
    }
    // Start again from the first page once.
    findPage_ = 0;
    findOp_ = -1;
  }
  view_->mark = QRectF();
  view_->update();
  statusLabel->setText(QStringLiteral("没有找到“%1”").arg(text));
  return false;
}

void Preview::printReport() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(tpl_.name);
  printer.setFromTo(1, doc_.pageCount());
  if (!choosePrinter || !choosePrinter(printer)) return;
  print(doc_, printer);
}

void Preview::pageSetup() {
  // Edits a copy, so cancelling leaves the layout alone. The result goes into tpl_, from which
  // relayout() builds and saveXlsx() reads.
  Page p = doc_.page;
  if (!askPage || !askPage(p)) return;
  tpl_.page = p;
  relayout();
}

bool Preview::savePdf() {
  QString file = askPdfFile ? askPdfFile() : QString();
  if (file.isEmpty()) return false;
  QString error;
  // "list" becomes "list.pdf", while "list.PDF" is kept because the test ignores case.
  if (!file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) file += QStringLiteral(".pdf");
  const bool ok = write_pdf(doc_, file, &error);
  statusLabel->setText(ok ? QStringLiteral("已存为 %1").arg(file) : text::cannot_write(file, error));
  return ok;
}

bool Preview::saveXlsx() {
  QString file = askXlsxFile ? askXlsxFile() : QString();
  if (file.isEmpty()) return false;
  if (!file.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) file += QStringLiteral(".xlsx");
  QString error;
  const bool ok = write_xlsx(tabulate(tpl_, rows_, vars_, columns_), file, &error);
  statusLabel->setText(ok ? QStringLiteral("已存为 %1").arg(file) : text::cannot_write(file, error));
  return ok;
}

// Handled keys return without reaching QDialog. Home and End act only with Ctrl; without it they
// break out to the base class. The zoom steps undo each other: 1.0 to 1.25 and back.
void Preview::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_PageDown: goToPage(page_ + 1); return;
    case Qt::Key_PageUp: goToPage(page_ - 1); return;
    case Qt::Key_Home:
      if (e->modifiers() & Qt::ControlModifier) return goToPage(0);
      break;
    case Qt::Key_End:
      if (e->modifiers() & Qt::ControlModifier) return goToPage(doc_.pageCount() - 1);
      break;
    case Qt::Key_F3: find(findEdit->text()); return;
    case Qt::Key_Plus: setZoom(zoom_ * 1.25); return;
    case Qt::Key_Minus: setZoom(zoom_ / 1.25); return;
    default: break;
  }
  QDialog::keyPressEvent(e);
}

}  // namespace report
