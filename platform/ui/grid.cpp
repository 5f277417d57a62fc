/*
 * Shows a model in a table whose columns are addressed by field name, and adds masked numbers,
 * tick cells, dates, frozen left columns and a footer row. Field settings are keyed in lower case:
 * those for drawing and editing sit in the delegate, the footers in the grid. A change in the
 * model runs recompute(), which stores new sums for the footer to paint. The frozen columns are a
 * second view laid over the grid, sharing its model, selection and delegate; syncFrozen() brings
 * it back in line when sizes or visibility change.
 */
#include "platform/ui/grid.h"

#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QHelpEvent>

#include "platform/text/display.h"
#include "platform/text/numfmt.h"
#include "platform/ui/closing.h"
#include "platform/ui/commit.h"
#include "platform/ui/validators.h"

namespace ui {

// Text is ticked unless, once trimmed, it is blank, "0" or "false" in any case: " 0 " and "FALSE"
// are unticked, "N" is ticked. Other types go by their own conversion, so a number is ticked when
// it is not zero.
bool is_ticked(const QVariant& v) {
  if (v.typeId() == QMetaType::QString) {
    const QString s = v.toString().trimmed();
    return !s.isEmpty() && s != QLatin1String("0") && s.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
  }
  return v.toBool();
}

namespace {

// Used both to draw date cells and to answer displayFormat(), so the two cannot drift apart.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Draws masked numbers and check boxes; everything else as the style does.
class GridDelegate : public QStyledItemDelegate {
 public:
  explicit GridDelegate(Grid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  bool check(const QModelIndex& i) const {
    return checks.contains(grid_->columnField(i.column()).toLower());
  }

  // The tests run tick, date, mask, so a field registered in two ways takes the first of them.
  // cellText() reads its result from here too: a change to the text changes what callers get, and
  // a tick cell gives them an empty text.
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
    QStyledItemDelegate::initStyleOption(o, i);
    if (check(i)) {
      o->text.clear();
      o->features |= QStyleOptionViewItem::HasCheckIndicator;
      // The tick is worked out from the edit value, so the model need not supply a check state of
      // its own.
      o->checkState = is_ticked(i.data(Qt::EditRole)) ? Qt::Checked : Qt::Unchecked;
      return;
    }
    // Numbers and dates read as printouts and workbooks show them.
    const QString field = grid_->columnField(i.column()).toLower();
    if (dates.contains(field)) {
      o->text = text::display_value(i.data(Qt::EditRole), kDateFormat);
      return;
    }
    const QString m = masks.value(field);
    if (m.isEmpty()) {
      // A number without a mask reads in full, without a locale's grouping
      // (a model may show a name for it instead).
      const QVariant shown = i.data(Qt::DisplayRole);
      if (text::is_number(shown)) o->text = text::display_value(shown, m);
      return;
    }
    const QVariant v = i.data(Qt::EditRole);
    // A blank string stays blank and does not go through the mask.
    o->text = v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty() ? QString() : text::display_value(v, m);
    o->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
  }

  // Every cell is typed as text (the window reads the number from it): a
  // spin box would round to two decimals and stop at 99.99. The editor covers
  // its cell, so the old value is not drawn beside it. A number cell (one with
  // a display mask) takes a plain number within the bound, a text cell with a
  // limit no more bytes than its column holds.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& i) const override {
    auto* e = new QLineEdit(parent);
    e->setFrame(false);
    e->setAutoFillBackground(true);
    const QString field = grid_->columnField(i.column()).toLower();
    // The mask is asked first: a field with both a mask and a byte limit gets the number check
    // alone. A field without a limit reads as 0 here and gets no validator. The validator belongs
    // to the editor and goes with it.
    if (masks.contains(field)) e->setValidator(new NumberValidator(e));
    else if (const int bytes = limits.value(field); bytes > 0) e->setValidator(new GbkLengthValidator(bytes, e));
    return e;
  }
  void setEditorData(QWidget* editor, const QModelIndex& i) const override {
    auto* e = qobject_cast<QLineEdit*>(editor);
    if (!e) return QStyledItemDelegate::setEditorData(editor, i);
    // The editor starts from the edit value, not from the masked text drawn in the cell, so
    // confirming it unchanged does not write the shortened display text into the model.
    const QVariant v = i.data(Qt::EditRole);
    e->setText(v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float ? text::plain_number(v.toDouble())
                                                                                 : v.toString());
  }
  void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override {
    if (auto* e = qobject_cast<QLineEdit*>(editor)) m->setData(i, e->text(), Qt::EditRole);
    else QStyledItemDelegate::setModelData(editor, m, i);
  }

  // A cell with an F4 action tells the key.
  bool helpEvent(QHelpEvent* e, QAbstractItemView* view, const QStyleOptionViewItem& o,
                 const QModelIndex& i) override {
    if (e->type() == QEvent::ToolTip && i.isValid()) {
      const QString tip = grid_->cellTip(i.row(), grid_->columnField(i.column()));
      // Without an action tip the event goes on to the base class, which shows the model's own
      // tooltip if there is one.
      if (!tip.isEmpty()) {
        QToolTip::showText(e->globalPos(), tip, view);
        return true;
      }
    }
    return QStyledItemDelegate::helpEvent(e, view, o, i);
  }

  // Mask by lower-case field name. Being listed here at all, even with an empty mask, makes the
  // cell's editor take numbers only.
  QHash<QString, QString> masks;
  QHash<QString, int> limits;  // GBK bytes of a text field
  QStringList checks;
  QStringList dates;

 private:
  Grid* grid_;
};

}  // namespace

// The footer row: one cell under each visible column, aligned with the header
// sections and scrolled with them.
class GridFooter : public QWidget {
 public:
  // A child of the grid and not of its viewport, so scrolling the cells does not move it;
  // paintEvent() works out the shift itself.
  explicit GridFooter(Grid* grid) : QWidget(grid), grid_(grid) {
    setObjectName(QStringLiteral("footer"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
  }
  // updateGeometries() reserves exactly this height below the cells: a font 16 pixels high gives a
  // row of 24.
  int rowHeight() const { return fontMetrics().height() + 8; }

 protected:
  // Column positions are read from the header at each paint and stored nowhere, so after a resize,
  // a move or a sideways scroll an update() is enough.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
    const QHeaderView* h = grid_->horizontalHeader();
    // Turns the header's coordinates into the footer's, making up for the row header: with the
    // viewport at x 41 and the footer at x 1, a column at 0 is drawn at 40.
    const int offset = grid_->viewport()->x() - x();
    // Frozen columns keep their place; the others scroll beside them.
    const int frozen = grid_->frozenWidth();
    for (int c = 0; c < h->count(); ++c) {
      if (h->isSectionHidden(c)) continue;
      const QString field = grid_->columnField(c);
      if (field.isEmpty()) continue;
      const QString t = grid_->footerText(field);
      const bool fixed = c < grid_->frozenCount_;
      // sectionPosition() ignores scrolling, sectionViewportPosition() takes it off: scrolled by
      // 50, a section at 120 is drawn at 120 if frozen and at 70 if not, plus the offset.
      const int left = (fixed ? h->sectionPosition(c) : h->sectionViewportPosition(c)) + offset;
      const QRect cell(left, 1, h->sectionSize(c), height() - 1);
      // Scrolling columns are painted after the frozen ones and would run over them without the
      // clip: with an offset of 40 and 100 pixels frozen, they show from x 140 on.
      if (fixed || frozen == 0) p.setClipping(false);
      else p.setClipRect(QRect(offset + frozen, 0, width(), height()));
      p.setPen(palette().color(QPalette::Mid));
      p.drawLine(cell.right(), 1, cell.right(), height());
      if (t.isEmpty()) continue;
      p.setPen(palette().color(QPalette::ButtonText));
      const auto kind = grid_->footers_.value(field.toLower()).kind;
      const Qt::Alignment a =
          (kind == Grid::FooterKind::Text ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
      p.drawText(cell.adjusted(3, 0, -4, 0), int(a), t);
    }
  }

 private:
  Grid* grid_;
};

Grid::Grid(QWidget* parent) : QTableView(parent), footer_(new GridFooter(this)) {
  // Tab leaves the grid instead of walking its cells; closeEditor() does the same for a cell being
  // edited.
  setTabKeyNavigation(false);
  // The setters below cast itemDelegate() to GridDelegate unchecked, so no other delegate may be
  // set on a Grid.
  setItemDelegate(new GridDelegate(this));
  hold_focus_out_of_closing_windows();
  commit_before_actions();
  footer_->hide();
  connect(horizontalHeader(), &QHeaderView::sectionResized, footer_, qOverload<>(&QWidget::update));
  connect(horizontalHeader(), &QHeaderView::sectionMoved, footer_, qOverload<>(&QWidget::update));
}

// The old model's connections are dropped first, so it no longer sets off recompute(). A null
// model is allowed: the sums are then simply emptied.
void Grid::setModel(QAbstractItemModel* model) {
  for (const auto& c : modelConnections_) disconnect(c);
  modelConnections_.clear();
  QTableView::setModel(model);
  if (frozen_) {
    frozen_->setModel(model);
    // Setting a model gives each view a selection model of its own, so the grid's has to be handed
    // over afterwards, or the two halves of a row would be selected apart.
    if (model) frozen_->setSelectionModel(selectionModel());
  }
  if (model) {
    // A change to one cell adds up the summed columns afresh. Header changes count as well, since
    // field names and ready-made sums are read from the header.
    auto r = [this] { recompute(); };
    modelConnections_ << connect(model, &QAbstractItemModel::modelReset, this, r)
                      << connect(model, &QAbstractItemModel::layoutChanged, this, r)
                      << connect(model, &QAbstractItemModel::rowsInserted, this, r)
                      << connect(model, &QAbstractItemModel::rowsRemoved, this, r)
                      << connect(model, &QAbstractItemModel::dataChanged, this, r)
                      << connect(model, &QAbstractItemModel::headerDataChanged, this, r);
  }
  recompute();
}

// The name comes from the header's FieldNameRole, not from its visible title. No model or a column
// out of range gives an empty name.
QString Grid::columnField(int column) const {
  if (!model() || column < 0 || column >= model()->columnCount()) return {};
  return model()->headerData(column, Qt::Horizontal, FieldNameRole).toString();
}

// Ignores case and returns the first match, or -1 for an unknown field or no model. It searches
// the header at each call, so nothing needs refreshing when columns change.
int Grid::fieldColumn(const QString& field) const {
  if (!model()) return -1;
  for (int c = 0; c < model()->columnCount(); ++c)
    if (columnField(c).compare(field, Qt::CaseInsensitive) == 0) return c;
  return -1;
}

// False means the field is unknown and nothing was changed. A hidden column may be a frozen one,
// so the overlay is measured again.
bool Grid::setFieldVisible(const QString& field, bool visible) {
  const int c = fieldColumn(field);
  if (c < 0) return false;
  setColumnHidden(c, !visible);
  syncFrozen();
  footer_->update();
  return true;
}

bool Grid::isFieldVisible(const QString& field) const {
  const int c = fieldColumn(field);
  return c >= 0 && !isColumnHidden(c);
}

// The count takes in hidden columns: 3 with the second hidden leaves two in view. The overlay is
// made at the first positive count and kept; going back to 0 merely hides it.
void Grid::setFrozenColumns(int n) {
  frozenCount_ = qMax(0, n);
  if (frozenCount_ > 0 && !frozen_) {
    frozen_ = new QTableView(this);
    frozen_->setObjectName(QStringLiteral("frozen"));
    // Clicks on the frozen cells give the focus to the grid itself.
    frozen_->setFocusProxy(this);
    frozen_->setFrameShape(QFrame::NoFrame);
    frozen_->verticalHeader()->hide();
    frozen_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The delegate is shared, not copied, so masks, ticks and dates set later hold for the frozen
    // cells too.
    frozen_->setItemDelegate(itemDelegate());
    // scrollTo() moves the bar by pixels; in item mode the same numbers would count columns.
    setHorizontalScrollMode(ScrollPerPixel);
    // The two bars drive each other. This ends by itself, as setting a bar to the value it already
    // has emits nothing.
    connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(), &QAbstractSlider::setValue);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { syncFrozen(); });
    // A row resized in the grid must change in the overlay as well, or the two halves stop lining
    // up.
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { frozen_->setRowHeight(row, size); });
    // Passed on as the grid's own signals, so a listener connects to the grid alone; the indexes
    // fit because the model is shared.
    connect(frozen_, &QAbstractItemView::clicked, this, &QAbstractItemView::clicked);
    connect(frozen_, &QAbstractItemView::doubleClicked, this, &QAbstractItemView::doubleClicked);
    connect(frozen_, &QAbstractItemView::activated, this, &QAbstractItemView::activated);
    connect(frozen_->horizontalHeader(), &QHeaderView::sectionClicked, horizontalHeader(),
            &QHeaderView::sectionClicked);
  }
  // Serves a model set before the columns were frozen; setModel() covers the other order.
  if (frozen_ && model()) {
    frozen_->setModel(model());
    frozen_->setSelectionModel(selectionModel());
  }
  syncFrozen();
}

// Hidden columns add nothing: widths of 60, 50 (hidden) and 80 give 140. The overlay's width, the
// footer's clip and scrollTo() all rest on this sum.
int Grid::frozenWidth() const {
  int w = 0;
  const QHeaderView* h = horizontalHeader();
  for (int c = 0; c < frozenCount_ && c < h->count(); ++c)
    if (!h->isSectionHidden(c)) w += h->sectionSize(c);
  return w;
}

// Copies the grid's settings over at each call, so selection mode or edit triggers changed later
// reach the overlay at the next one.
void Grid::syncFrozen() {
  if (!frozen_) return;
  const bool on = frozenCount_ > 0 && model();
  frozen_->setVisible(on);
  if (!on) return;
  frozen_->setSelectionBehavior(selectionBehavior());
  frozen_->setSelectionMode(selectionMode());
  frozen_->setEditTriggers(editTriggers());
  frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
  for (int c = 0; c < model()->columnCount(); ++c) {
    // The overlay holds the whole model, so the columns that are not frozen must be hidden in it
    // one by one.
    const bool shown = c < frozenCount_ && !isColumnHidden(c);
    frozen_->setColumnHidden(c, !shown);
    if (shown) frozen_->setColumnWidth(c, columnWidth(c));
  }
  frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
  frozen_->horizontalHeader()->setSectionsClickable(horizontalHeader()->sectionsClickable());
  const QRect vp = viewport()->geometry();
  // Spans the header and the rows. QRect::bottom() is the last pixel inside, hence the 1: a header
  // at y 1 and a viewport from 25, 200 high (bottom 224), give a height of 224, that is 24 of
  // header and 200 of rows.
  frozen_->setGeometry(vp.x(), horizontalHeader()->y(), frozenWidth(),
                       vp.bottom() + 1 - horizontalHeader()->y());
  frozen_->verticalScrollBar()->setValue(verticalScrollBar()->value());
  frozen_->raise();
  if (footer_->isVisible()) footer_->raise();
  footer_->update();
}

void Grid::resizeEvent(QResizeEvent* e) {
  QTableView::resizeEvent(e);
  syncFrozen();
}

void Grid::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!frozen_ || frozenCount_ == 0 || !index.isValid()) {
    QTableView::scrollTo(index, hint);
    return;
  }
  QScrollBar* h = horizontalScrollBar();
  // The base class knows nothing of the overlay and may scroll sideways to a frozen cell that is
  // in view already; the old position is put back for that case.
  const int keep = h->value();
  QTableView::scrollTo(index, hint);
  // A frozen cell is always in view sideways; another must not hide under them.
  if (index.column() < frozenCount_) {
    h->setValue(keep);
  } else {
    // How far the cell's left edge lies under the overlay: with 140 pixels frozen and the cell at
    // 100 it is 40, and scrolling back by 40 brings the cell out.
    const int hidden = frozenWidth() - columnViewportPosition(index.column());
    if (hidden > 0) h->setValue(h->value() - hidden);
  }
}

void Grid::setDisplayMask(const QString& field, const QString& mask) {
  static_cast<GridDelegate*>(itemDelegate())->masks.insert(field.toLower(), mask);
  viewport()->update();
}

// Read when an editor is opened, so it needs no repaint and does not touch an editor already open.
// Zero or less lifts the limit.
void Grid::setTextLimit(const QString& field, int bytes) {
  static_cast<GridDelegate*>(itemDelegate())->limits.insert(field.toLower(), bytes);
}

// The field is noted twice: in the delegate for drawing, in the grid for Space and clicks. Both
// must be filled, or a cell would show a box that does not answer.
void Grid::setCheckField(const QString& field) {
  static_cast<GridDelegate*>(itemDelegate())->checks << field.toLower();
  checkFields_ << field.toLower();
  viewport()->update();
}

// Runs the delegate's own drawing step, so the text is what the cell shows. An unknown field, a
// missing model (both -1 from fieldColumn()) or a row out of range gives an empty text.
QString Grid::cellText(int row, const QString& field) const {
  const int c = fieldColumn(field);
  if (c < 0 || row < 0 || row >= model()->rowCount()) return {};
  QStyleOptionViewItem o;
  o.initFrom(this);
  static_cast<GridDelegate*>(itemDelegate())->initStyleOption(&o, model()->index(row, c));
  return o.text;
}

QString Grid::displayFormat(const QString& field) const {
  const auto* d = static_cast<const GridDelegate*>(itemDelegate());
  if (d->dates.contains(field.toLower())) return kDateFormat;
  return d->masks.value(field.toLower());
}

// An empty action removes the field's entry, a second one replaces the first. A null "on" means
// the action holds for all rows; otherwise cellTip() asks it row by row.
void Grid::setCellAction(const QString& field, const QString& action, std::function<bool(int row)> on) {
  if (action.isEmpty()) actions_.remove(field.toLower());
  else actions_.insert(field.toLower(), {action, std::move(on)});
}

QString Grid::cellTip(int row, const QString& field) const {
  const auto it = actions_.constFind(field.toLower());
  if (it == actions_.cend() || (it->on && !it->on(row))) return {};
  return QStringLiteral("按F4") + it->text;
}

bool Grid::isCheckField(const QString& field) const { return checkFields_.contains(field.toLower()); }

CodeNames Grid::codeNames(const QString& field) const {
  const int c = fieldColumn(field);
  if (c < 0 || !model()) return {};
  const QVariant v = model()->headerData(c, Qt::Horizontal, CodeNamesRole);
  // A column whose header offers no such table gives an empty one.
  return v.canConvert<CodeNames>() ? v.value<CodeNames>() : CodeNames{};
}

// A footer's text is a label for kind Text and a mask for kind Sum, so this and footerMask() check
// the kind before handing it out.
QString Grid::footerLabel(const QString& field) const {
  const auto it = footers_.constFind(field.toLower());
  return it != footers_.cend() && it->kind == FooterKind::Text ? it->text : QString();
}

bool Grid::footerCounts(const QString& field) const {
  const auto it = footers_.constFind(field.toLower());
  return it != footers_.cend() && it->kind == FooterKind::Count;
}

QString Grid::footerMask(const QString& field) const {
  const auto it = footers_.constFind(field.toLower());
  return it != footers_.cend() && it->kind == FooterKind::Sum ? it->text : QString();
}

void Grid::setDateField(const QString& field) {
  static_cast<GridDelegate*>(itemDelegate())->dates << field.toLower();
  viewport()->update();
}

bool Grid::isCheckColumn(int column) const {
  return checkFields_.contains(columnField(column).toLower());
}

// A field has one footer: setting a sum, count or text replaces what it had.
void Grid::setFooterSum(const QString& field, const QString& mask) {
  footers_.insert(field.toLower(), {FooterKind::Sum, mask});
  recompute();
}

void Grid::setFooterCount(const QString& field) {
  footers_.insert(field.toLower(), {FooterKind::Count, {}});
  recompute();
}

void Grid::setFooterText(const QString& field, const QString& text) {
  footers_.insert(field.toLower(), {FooterKind::Text, text});
  recompute();
}

void Grid::clearFooters() {
  footers_.clear();
  sums_.clear();
  recompute();
}

// Rebuilds the stored sums from nothing, then shows or hides the footer. Whatever alters the
// footers must end here, or footerText() formats a stale sum.
void Grid::recompute() {
  sums_.clear();
  if (model()) {
    const int rows = model()->rowCount();
    for (auto it = footers_.cbegin(); it != footers_.cend(); ++it) {
      if (it->kind != FooterKind::Sum) continue;
      const int c = fieldColumn(it.key());
      double sum = 0;
      // A total the model supplies in the header is preferred, but only if it is a double;
      // anything else is ignored and the rows are added up. A value that is no number adds 0:
      // "12.5", "" and "x" make 12.5.
      const QVariant given = c >= 0 ? model()->headerData(c, Qt::Horizontal, ColumnSumRole) : QVariant();
      if (given.typeId() == QMetaType::Double)
        sum = given.toDouble();
      else if (c >= 0)
        for (int r = 0; r < rows; ++r) sum += model()->index(r, c).data(Qt::EditRole).toDouble();
      sums_.insert(it.key(), sum);
    }
  }
  const bool show = !footers_.isEmpty();
  // Geometry is laid out again only when the footer comes or goes, since that alone changes the
  // room left for the cells.
  if (show != footer_->isVisible()) {
    footer_->setVisible(show);
    updateGeometries();
  }
  footer_->update();
}

// The sum is the one recompute() stored, while the count is asked of the model at the moment of
// the call.
QString Grid::footerText(const QString& field) const {
  const auto it = footers_.constFind(field.toLower());
  if (it == footers_.cend()) return {};
  switch (it->kind) {
    case FooterKind::Sum:
      return text::format_mask(sums_.value(field.toLower()), it->text);
    case FooterKind::Count:
      return QString::number(model() ? model()->rowCount() : 0);
    case FooterKind::Text:
      return it->text;
  }
  return {};
}

double Grid::footerSum(const QString& field) const { return sums_.value(field.toLower()); }

void Grid::updateGeometries() {
  QTableView::updateGeometries();
  // isHidden() and not isVisible(): the room is reserved even while the window itself is not on
  // screen yet.
  if (footer_ && !footer_->isHidden()) {
    const QMargins m = viewportMargins();
    const int h = footer_->rowHeight();
    // Set only when it differs, because a new margin resizes the viewport, which leads back into
    // this method.
    if (m.bottom() != h) setViewportMargins(m.left(), m.top(), m.right(), h);
    const QRect vp = viewport()->geometry();
    // Lies inside the frame and stops short of the scroll bar: a grid 400 wide with a frame of 1
    // and a bar of 16 leaves 382.
    footer_->setGeometry(frameWidth(), vp.bottom() + 1, width() - 2 * frameWidth() -
                             (verticalScrollBar()->isVisible() ? verticalScrollBar()->width() : 0),
                         h);
    footer_->raise();
  }
  // Comes last, as the overlay is fitted to the viewport the margin has just changed.
  syncFrozen();
}

void Grid::scrollContentsBy(int dx, int dy) {
  QTableView::scrollContentsBy(dx, dy);
  // The footer follows sideways scrolling alone; moving up or down leaves it as it is.
  if (dx) footer_->update();
}

void Grid::keyPressEvent(QKeyEvent* e) {
  const QModelIndex i = currentIndex();
  if (e->key() == Qt::Key_Space && i.isValid() && isCheckColumn(i.column())) {
    // The value is not changed here: whoever listens to the signal has to write it to the model.
    emit checkToggled(i.row(), columnField(i.column()));
    return;
  }
  if (e->key() == Qt::Key_F4 && e->modifiers() == Qt::NoModifier && i.isValid()) {
    // F4 takes the path of a double click, so one handler serves both.
    emit doubleClicked(i);
    return;
  }
  // Backspace and Delete clear a cell the user may type in: its editor opens
  // empty, and Enter confirms the empty text as any typed text.
  if ((e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete) && e->modifiers() == Qt::NoModifier &&
      i.isValid() && state() != EditingState && (editTriggers() & AnyKeyPressed) &&
      (i.flags() & Qt::ItemIsEditable) && edit(i, AllEditTriggers, nullptr)) {
    // edit() has already filled the editor with the old value, so it is cleared after that. The
    // model is untouched until the text is confirmed; Escape leaves the old value.
    if (auto* editor = qobject_cast<QLineEdit*>(indexWidget(i))) editor->clear();
    return;
  }
  QTableView::keyPressEvent(e);
}

void Grid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  if (hint != QAbstractItemDelegate::EditNextItem && hint != QAbstractItemDelegate::EditPreviousItem) {
    QTableView::closeEditor(editor, hint);
    return;
  }
  // Tab or Shift+Tab in a cell: the cell is confirmed (the delegate already
  // committed it), and the focus leaves the grid as from the grid itself.
  QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
  // The focus must be back on the grid before it moves on, so that the step is counted from the
  // grid and not from the closing editor.
  setFocus();
  focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
}

void Grid::mouseReleaseEvent(QMouseEvent* e) {
  // The cell is looked up before the base class runs, because handlers of its click signals may
  // scroll or change the view.
  const QModelIndex i = indexAt(e->position().toPoint());
  QTableView::mouseReleaseEvent(e);
  if (e->button() == Qt::LeftButton && i.isValid() && isCheckColumn(i.column()))
    emit checkToggled(i.row(), columnField(i.column()));
}

}  // namespace ui
