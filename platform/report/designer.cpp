/*
 * Lets the user edit a report template as a page of stacked bands holding items, with a field tree
 * to insert from, a property panel and undo. The working copy is tpl_, and band_ and item_ index
 * the selection in it, -1 meaning none. An edit here calls remember() first to keep a snapshot,
 * then writes to tpl_, calls select() if the selection moves, and ends with changed() to refresh
 * the window. Undo and redo exchange whole snapshots through step(). The serialized text in start_
 * tells whether anything differs from the template as it was opened.
 */
#include "platform/report/designer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/report/designer_parts.h"
#include "platform/report/engine.h"
#include "platform/report/expression.h"
#include "platform/report/preview.h"
#include "platform/report/toolbar.h"

namespace report {
using namespace design;

namespace {

constexpr int kUndoDepth = 100;

// Bands in the order a page shows them; a new band goes after the last of its kind.
int kindOrder(BandKind k) {
  switch (k) {
    case BandKind::PageHeader: return 0;
    case BandKind::Title: return 1;
    case BandKind::ColumnHeader: return 2;
    case BandKind::GroupHeader: return 3;
    case BandKind::Detail: return 4;
    case BandKind::GroupFooter: return 5;
    case BandKind::Summary: return 6;
    case BandKind::PageFooter: return 7;
  }
  // A value outside the enumeration sorts with the detail bands.
  return 4;
}

// Width of a reference's text at the default size, roughly.
double refWidth(const QString& s) {
  double w = 0;
  // Characters from U+2E80 up, where the CJK blocks begin, count 3.6 and others 2. "[数量]" gives 2
  // + 3.6 + 3.6 + 2 = 11.2, plus 2 is 13.2; a very short or long reference is held to 12 or 80.
  for (QChar c : s) w += c.unicode() >= 0x2E80 ? 3.6 : 2;
  return qBound(12.0, w + 2, 80.0);
}

// The field list: entries carry the reference they drop in.
class FieldTree : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;

 protected:
  // Group headings carry no reference, and returning null for them keeps Qt from starting a drag.
  // The reference travels both under the designer's own type and as plain text.
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override {
    if (items.isEmpty()) return nullptr;
    const QString ref = items.first()->data(0, Qt::UserRole).toString();
    if (ref.isEmpty()) return nullptr;
    auto* m = new QMimeData;
    m->setData(QString::fromLatin1(kRefMime), ref.toUtf8());
    m->setText(ref);
    return m;
  }
  QStringList mimeTypes() const override { return {QString::fromLatin1(kRefMime)}; }
};


}  // namespace


QString Designer::bandCaption(BandKind k) {
  switch (k) {
    case BandKind::PageHeader: return QStringLiteral("页眉");
    case BandKind::Title: return QStringLiteral("报表标题");
    case BandKind::ColumnHeader: return QStringLiteral("列标题");
    case BandKind::GroupHeader: return QStringLiteral("分组头");
    case BandKind::Detail: return QStringLiteral("明细");
    case BandKind::GroupFooter: return QStringLiteral("分组尾");
    case BandKind::Summary: return QStringLiteral("报表合计");
    case BandKind::PageFooter: return QStringLiteral("页脚");
  }
  return {};
}

Designer::Designer(const Template& t, const RowSource& rows, const Variables& vars, const QVector<Column>& columns,
                   QWidget* parent)
    : QDialog(parent), original_(t), rows_(rows), vars_(vars), columns_(columns) {
  setObjectName(QStringLiteral("Designer"));
  setWindowTitle(t.name.isEmpty() ? QStringLiteral("设计报表") : QStringLiteral("设计报表 - %1").arg(t.name));
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  resize(1280, 820);

  // An automatic template is first laid out as one concrete template of every column, since
  // editing needs real bands and items.
  tpl_ = t.automatic ? default_template(rows, vars, columns, t.page, t.name) : t;
  tpl_.automatic = false;
  tpl_.name = t.name;
  // Taken after that conversion, so that opening an automatic template does not count as a change
  // by itself.
  start_ = serialize(tpl_);

  // Tool bar.
  auto* bar = new QHBoxLayout;
  textButton = tool_button(this, "textButton", QStringLiteral("文本"), QStringLiteral("在所选区段加一个文本"));
  lineButton = tool_button(this, "lineButton", QStringLiteral("线条"), QStringLiteral("在所选区段加一条线"));
  boxButton = tool_button(this, "boxButton", QStringLiteral("方框"), QStringLiteral("在所选区段加一个方框"));
  bandButton = tool_button(this, "bandButton", QStringLiteral("区段"), QStringLiteral("加一个区段"));
  bandMenu = new QMenu(bandButton);
  for (BandKind k : {BandKind::Title, BandKind::PageHeader, BandKind::ColumnHeader, BandKind::GroupHeader,
                     BandKind::Detail, BandKind::GroupFooter, BandKind::Summary, BandKind::PageFooter}) {
    QAction* a = bandMenu->addAction(bandCaption(k));
    // updateActions() finds the group entries by this name, so it has to stay equal to
    // band_name().
    a->setObjectName(QString::fromLatin1(band_name(k)));
    connect(a, &QAction::triggered, this, [this, k] { addBand(k); });
  }
  bandButton->setMenu(bandMenu);
  bandButton->setPopupMode(QToolButton::InstantPopup);
  deleteButton = tool_button(this, "deleteButton", QStringLiteral("删除"), QStringLiteral("删除所选对象或区段 (Del)"));
  undoButton = tool_button(this, "undoButton", QStringLiteral("撤销"), QStringLiteral("撤销 (Ctrl+Z)"));
  redoButton = tool_button(this, "redoButton", QStringLiteral("重做"), QStringLiteral("重做 (Ctrl+Y)"));
  zoomBox = combo(this, "zoomBox", {});
  for (double z : kZoomSteps) zoomBox->addItem(QStringLiteral("%1%").arg(qRound(z * 100)));
  // This does not zoom the view: setZoomChoice() hangs on activated, which a choice by the user
  // emits and a call from code does not.
  zoomBox->setCurrentIndex(2);
  previewButton = tool_button(this, "previewButton", QStringLiteral("预览"));
  closeButton = tool_button(this, "closeButton", QStringLiteral("关闭"));
  for (QWidget* w : std::initializer_list<QWidget*>{textButton, lineButton, boxButton, bandButton, deleteButton,
                                                    undoButton, redoButton, zoomBox, previewButton})
    bar->addWidget(w);
  bar->addStretch();
  bar->addWidget(closeButton);

  // Fields, sums, variables and the page words to drag in.
  fieldTree = new FieldTree(this);
  fieldTree->setObjectName(QStringLiteral("fieldTree"));
  fieldTree->setHeaderLabel(QStringLiteral("字段和变量"));
  fieldTree->setDragEnabled(true);
  fieldTree->setDragDropMode(QAbstractItemView::DragOnly);
  fieldTree->setToolTip(QStringLiteral("拖到区段上，或按回车加到所选区段"));
  {
    // Keyed by the lower-cased field name, so a caption is found even when the column list and the
    // row source write the name in different case.
    QHash<QString, QString> captions;
    for (const Column& c : columns_) captions.insert(c.field.toLower(), c.caption);
    auto group = [&](const QString& caption) {
      auto* g = new QTreeWidgetItem(fieldTree, {caption});
      // Enabled but neither selectable nor draggable: a heading is there to be opened and closed.
      g->setFlags(Qt::ItemIsEnabled);
      g->setExpanded(true);
      return g;
    };
    auto entry = [](QTreeWidgetItem* g, const QString& caption, const QString& ref) {
      auto* it = new QTreeWidgetItem(g, {caption});
      it->setData(0, Qt::UserRole, ref);
      it->setToolTip(0, ref);
      it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    };
    QTreeWidgetItem* fields = group(QStringLiteral("字段"));
    QTreeWidgetItem* sums = group(QStringLiteral("合计"));
    for (const QString& f : rows_.columns()) {
      const QString cap = captions.value(f.toLower());
      // A field "qty" with the caption "数量" is listed as "qty  数量"; without a caption, or with one
      // equal to the name, the name stands alone.
      const QString label = cap.isEmpty() || cap == f ? f : QStringLiteral("%1  %2").arg(f, cap);
      entry(fields, label, QStringLiteral("[%1]").arg(f));
      entry(sums, label, QStringLiteral("[sum:%1]").arg(f));
    }
    sums->setExpanded(false);
    QTreeWidgetItem* variables = group(QStringLiteral("变量"));
    // The variables may hold a name more than once; it is listed once, at its first place.
    QStringList seen;
    for (const Variable& v : vars_) {
      if (seen.contains(v.name)) continue;
      seen << v.name;
      entry(variables, v.name, QStringLiteral("[%1]").arg(v.name));
    }
    QTreeWidgetItem* words = group(QStringLiteral("系统"));
    const char* const sys[][2] = {{"页码", "[#page]"}, {"总页数", "[#pages]"}, {"行号", "[#line]"},
                                  {"记录数", "[#count]"}, {"打印日期", "[#date]"}, {"打印时间", "[#time]"}};
    for (const auto& s : sys) entry(words, QString::fromUtf8(s[0]), QString::fromLatin1(s[1]));
  }
  // Without a position, addText() puts the reference in the chosen band, or in a detail band when
  // none is chosen.
  connect(fieldTree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* it) {
    const QString ref = it->data(0, Qt::UserRole).toString();
    if (!ref.isEmpty()) addText(ref);
  });

  // The page.
  scroll_ = new QScrollArea(this);
  scroll_->setBackgroundRole(QPalette::Dark);
  scroll_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  view = new DesignView(this);
  scroll_->setWidget(view);

  buildPanel();
  auto* propScroll = new QScrollArea(this);
  propScroll->setWidget(props);
  propScroll->setWidgetResizable(true);
  propScroll->setMinimumWidth(280);

  statusLabel = new QLabel(this);
  statusLabel->setObjectName(QStringLiteral("statusLabel"));

  auto* split = new QSplitter(this);
  split->addWidget(fieldTree);
  split->addWidget(scroll_);
  split->addWidget(propScroll);
  split->setStretchFactor(1, 1);
  split->setSizes({200, 780, 300});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(split, 1);
  layout->addWidget(statusLabel);
  setTabOrder(fieldTree, view);

  // The preview button runs whatever callable is stored here and does nothing when it is empty. It
  // passes tpl_, so the preview shows the edits made so far.
  showPreview = [this](const Template& tpl) {
    Preview p(tpl, rows_, vars_, columns_, this);
    p.exec();
  };

  // Undo and redo from anywhere in the window but a text box, which has its own.
  auto* undoAction = new QAction(this);
  undoAction->setShortcut(QKeySequence::Undo);
  connect(undoAction, &QAction::triggered, this, &Designer::undo);
  auto* redoAction = new QAction(this);
  // The standard redo keys differ by platform; Ctrl+Y is added where it is not among them, because
  // the button's tip names it.
  QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
  if (!redoKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y))) redoKeys << QKeySequence(Qt::CTRL | Qt::Key_Y);
  redoAction->setShortcuts(redoKeys);
  connect(redoAction, &QAction::triggered, this, &Designer::redo);
  addAction(undoAction);
  addAction(redoAction);

  connect(textButton, &QToolButton::clicked, this, [this] { addItem(ItemKind::Text); });
  connect(lineButton, &QToolButton::clicked, this, [this] { addItem(ItemKind::Line); });
  connect(boxButton, &QToolButton::clicked, this, [this] { addItem(ItemKind::Box); });
  connect(deleteButton, &QToolButton::clicked, this, &Designer::deleteSelection);
  connect(undoButton, &QToolButton::clicked, this, &Designer::undo);
  connect(redoButton, &QToolButton::clicked, this, &Designer::redo);
  connect(zoomBox, &QComboBox::activated, this, &Designer::setZoomChoice);
  connect(previewButton, &QToolButton::clicked, this, [this] {
    if (showPreview) showPreview(tpl_);
  });
  connect(closeButton, &QToolButton::clicked, this, &QDialog::accept);
  // These calls need the view, the panel and the buttons, so they come after all of them are
  // built.
  view->fit();
  fillPanel();
  updateActions();
  view->setFocus();
}

Designer::~Designer() = default;

// Compares content, not history: a change that was undone, or put back by hand, leaves the
// template unmodified.
bool Designer::modified() const { return serialize(tpl_) != start_; }

// An untouched template is returned as it came in, so an automatic one stays automatic instead of
// being frozen into the layout made for editing.
Template Designer::result() const { return modified() ? tpl_ : original_; }

// Null when no item is chosen. The pointer leads into tpl_, so fetch it after remember() and do
// not keep it across a change to the bands or items.
Item* Designer::currentItem() {
  if (band_ < 0 || band_ >= tpl_.bands.size() || item_ < 0 || item_ >= tpl_.bands[band_].items.size()) return nullptr;
  return &tpl_.bands[band_].items[item_];
}

Band* Designer::currentBand() {
  if (band_ < 0 || band_ >= tpl_.bands.size()) return nullptr;
  return &tpl_.bands[band_];
}

// Bands stack without gaps below the top margin: with a margin of 10 and heights 6 and 12, band 2
// starts at 28.
double Designer::bandTop(int band) const {
  double y = tpl_.page.top;
  for (int i = 0; i < band && i < tpl_.bands.size(); ++i) y += tpl_.bands[i].height;
  return y;
}

// In view pixels and over the whole paper width, margins included; empty for an index out of
// range.
QRectF Designer::bandRect(int band) const {
  if (band < 0 || band >= tpl_.bands.size()) return {};
  const double top = bandTop(band);
  const QPointF a = view->toPx({0, top});
  const QPointF b = view->toPx({tpl_.page.paperWidth(), top + tpl_.bands[band].height});
  return QRectF(a, b);
}

// Item positions count from the left margin and the top of their band. A line may have a negative
// width or height, so the corners are put in order.
QRectF Designer::itemRect(int band, int item) const {
  if (band < 0 || band >= tpl_.bands.size() || item < 0 || item >= tpl_.bands[band].items.size()) return {};
  const Item& it = tpl_.bands[band].items[item];
  const double top = bandTop(band);
  const QPointF a = view->toPx({tpl_.page.left + it.x, top + it.y});
  const QPointF b = view->toPx({tpl_.page.left + it.x + it.w, top + it.y + it.h});
  return QRectF(a, b).normalized();
}

// Indexes out of range are accepted: a bad band clears the selection, a bad item leaves just the
// band chosen. Clearing lastKey_ ends a run of merged edits, so the next edit gets an undo step of
// its own.
void Designer::select(int band, int item) {
  if (band < 0 || band >= tpl_.bands.size()) band = item = -1;
  else if (item < 0 || item >= tpl_.bands[band].items.size()) item = -1;
  band_ = band;
  item_ = item;
  lastKey_.clear();
  textEdit->setStyleSheet(QString());
  statusLabel->clear();
  fillPanel();
  updateActions();
  view->update();
  // The margins are half the rectangle plus 20 pixels, so the scroll area tries to show all of it
  // with some room around, not just its centre.
  const QRectF r = item >= 0 ? itemRect(band, item) : bandRect(band);
  if (!r.isNull()) scroll_->ensureVisible(int(r.center().x()), int(r.center().y()), int(r.width() / 2) + 20, int(r.height() / 2) + 20);
}

// Call this before changing tpl_, as it stores the template as it stands. Calls in a row with the
// same non-empty key share one snapshot: five nudges of item 0 in band 2 all pass "move:2:0" and
// are undone together. An empty key takes a new snapshot each time.
void Designer::remember(const QString& key) {
  if (!key.isEmpty() && key == lastKey_) return;
  undo_.push_back({tpl_, band_, item_});
  if (undo_.size() > kUndoDepth) undo_.removeFirst();
  // A new edit starts from this state, so the steps that were undone no longer follow from it.
  redo_.clear();
  lastKey_ = key;
  // The copy shares its data until written; a write through a pointer taken
  // from the template would reach the kept copy too. So take it apart now:
  // pointers into the template are valid only after this.
  for (Band& b : tpl_.bands) b.items.detach();

}

void Designer::undo() { step(undo_, redo_); }
void Designer::redo() { step(redo_, undo_); }

// Back (or forward again) one step, keeping where we were for the other way.
void Designer::step(QVector<Snapshot>& from, QVector<Snapshot>& to) {
  // One routine serves both directions, with the two stacks swapped.
  if (from.isEmpty()) return;
  to.push_back({tpl_, band_, item_});
  const Snapshot s = from.takeLast();
  // The template goes back before the selection, because select() checks the indexes against tpl_.
  // It also clears lastKey_, so an edit after an undo cannot merge into a step taken before it.
  tpl_ = s.t;
  select(s.band, s.item);
  changed();
}

// Ends each edit. select() refreshes the panel and buttons too but does not refit the view, so it
// cannot stand in for this.
void Designer::changed() {
  view->fit();
  fillPanel();
  updateActions();
}

void Designer::updateActions() {
  undoButton->setEnabled(canUndo());
  redoButton->setEnabled(canRedo());
  deleteButton->setEnabled(band_ >= 0);
  // A group footer can be added only when some group header exists, and a group header only when
  // the rows have a column to group by.
  bool anyGroup = false;
  for (const Band& b : tpl_.bands) anyGroup = anyGroup || b.kind == BandKind::GroupHeader;
  for (QAction* a : bandMenu->actions()) {
    if (a->objectName() == QLatin1String(band_name(BandKind::GroupFooter))) a->setEnabled(anyGroup);
    if (a->objectName() == QLatin1String(band_name(BandKind::GroupHeader))) a->setEnabled(!rows_.columns().isEmpty());
  }
}

void Designer::setZoomChoice(int index) {
  // The box was filled from kZoomSteps in order, so its index is also the index of the step.
  if (index < 0 || index >= int(std::size(kZoomSteps))) return;
  view->zoom = kZoomSteps[index];
  view->fit();
}

// The place after the last band whose kind sorts at or before this one. With page header, title,
// detail and page footer (0, 1, 4, 7), a summary (6) gets position 3, ahead of the page footer;
// with no such band the answer is 0.
int Designer::insertPosition(BandKind kind) const {
  int at = 0;
  for (int i = 0; i < tpl_.bands.size(); ++i)
    if (kindOrder(tpl_.bands[i].kind) <= kindOrder(kind)) at = i + 1;
  return at;
}

QString Designer::groupField() const {
  // The field chosen in the list, else the first one.
  if (QTreeWidgetItem* it = fieldTree->currentItem()) {
    // Strips the brackets and then the sum prefix, so "[sum:amount]" gives "amount". Page words
    // start with # and are passed over, and a variable counts only if a column bears its name.
    const QString ref = it->data(0, Qt::UserRole).toString();
    QString name = ref.mid(1, ref.size() - 2);
    if (name.startsWith(QLatin1String("sum:"))) name = name.mid(4);
    if (!name.startsWith(QLatin1Char('#')) && rows_.columnIndex(name) >= 0) return name;
  }
  // Empty when the rows have no columns, which makes addBand() give up.
  return rows_.columns().value(0);
}

// The refusals below return before remember(), so a band that could not be added leaves no undo
// step behind.
void Designer::addBand(BandKind kind) {
  Band b;
  b.kind = kind;
  b.height = kind == BandKind::Title ? 12 : kind == BandKind::PageFooter ? 8 : 6;
  if (kind == BandKind::GroupHeader) {
    b.group = groupField();
    if (b.group.isEmpty()) return;
  } else if (kind == BandKind::GroupFooter) {
    // The group of the chosen group band, else of the innermost header.
    const Band* cur = currentBand();
    if (cur && (cur->kind == BandKind::GroupHeader || cur->kind == BandKind::GroupFooter)) b.group = cur->group;
    // Searched from the bottom up, and the loop stops as soon as a group is found, so the lowest
    // header on the page wins.
    for (int i = tpl_.bands.size() - 1; i >= 0 && b.group.isEmpty(); --i)
      if (tpl_.bands[i].kind == BandKind::GroupHeader) b.group = tpl_.bands[i].group;
    if (b.group.isEmpty()) {
      statusLabel->setText(QStringLiteral("请先加分组头"));
      return;
    }
  }
  remember();
  const int at = insertPosition(kind);
  tpl_.bands.insert(at, b);
  select(at, -1);
  changed();
}

void Designer::addItem(ItemKind kind) {
  if (kind == ItemKind::Text) return addText(QStringLiteral("文本"));
  // The new band is selected by addBand() and has an undo step of its own, so adding a line to an
  // empty template takes two undos to take back.
  if (tpl_.bands.isEmpty()) addBand(BandKind::Detail);
  const int band = band_ >= 0 ? band_ : 0;
  Item it;
  it.kind = kind;
  it.w = 40;
  // A line starts out horizontal. A box takes the height of its band within 2 to 10: a band of 6
  // gives 6, while a band of 0 gives 2 and is then raised to 2 below.
  it.h = kind == ItemKind::Line ? 0 : qMax(2.0, qMin(10.0, tpl_.bands[band].height));
  remember();
  // The reference is taken after remember(), which separates the live items from those in the
  // snapshot.
  Band& b = tpl_.bands[band];
  if (b.height < it.h) b.height = it.h;
  b.items.push_back(it);
  select(band, int(b.items.size()) - 1);
  changed();
}

// The band is the one given, else the chosen one, else the first detail band, else the first band
// of all; an empty template gets a new detail band. An x below zero means that no position was
// given.
void Designer::addText(const QString& text, int band, QPointF at) {
  if (band < 0) {
    band = band_;
    for (int i = 0; i < tpl_.bands.size() && band < 0; ++i)
      if (tpl_.bands[i].kind == BandKind::Detail) band = i;
  }
  if (band < 0 || band >= tpl_.bands.size()) {
    if (!tpl_.bands.isEmpty()) band = 0;
    else {
      addBand(BandKind::Detail);
      band = band_;
    }
  }
  Item it;
  it.kind = ItemKind::Text;
  it.text = text;
  it.font.size = 9;
  it.w = refWidth(text);
  it.h = 6;
  const double avail = tpl_.page.paperWidth() - tpl_.page.left - tpl_.page.right;
  if (at.x() < 0) {
    // Next to the band's last object on its first line, or at the start.
    double x = 0;
    // Only objects starting less than 1 below the band's top count as its first line. A line drawn
    // leftwards has a negative width and ends, for this purpose, at its x.
    for (const Item& o : tpl_.bands[band].items)
      if (o.y < 1) x = qMax(x, o.x + qMax(0.0, o.w));
    // With 190 available and the last object ending at 180, a text 13.2 wide would reach 193.2, so
    // it goes to the left edge instead.
    at = QPointF(x + it.w <= avail ? x : 0, 0);
  }
  it.x = tenth(qMax(0.0, at.x()));
  it.y = tenth(qMax(0.0, at.y()));
  remember();
  Band& b = tpl_.bands[band];
  // The band grows to hold the text but is never made smaller here.
  if (b.height < it.y + it.h) b.height = tenth(it.y + it.h);
  b.items.push_back(it);
  select(band, int(b.items.size()) - 1);
  changed();
}

// Removes the chosen item, or the whole band when no item is chosen. A band and the footers that
// go with it share one snapshot, so a single undo brings them all back.
void Designer::deleteSelection() {
  if (band_ < 0) return;
  remember();
  if (item_ >= 0) {
    tpl_.bands[band_].items.removeAt(item_);
    const int band = band_;
    select(band, -1);
  } else {
    // Kept as a copy, since its kind and group are still needed once it is out of the list.
    const Band gone = tpl_.bands.takeAt(band_);
    // Footers whose header is gone go too: they would close no group.
    if (gone.kind == BandKind::GroupHeader) {
      bool another = false;
      // Two headers may group by the same field; the footers stay as long as one of them is left.
      for (const Band& b : tpl_.bands) another = another || (b.kind == BandKind::GroupHeader && b.group == gone.group);
      if (!another)
        tpl_.bands.removeIf([&](const Band& b) { return b.kind == BandKind::GroupFooter && b.group == gone.group; });
    }
    // Removing footers may have shifted the other bands, so no old index is reused.
    select(-1, -1);
  }
  changed();
}

void Designer::moveSelection(double dx, double dy) {
  if (!currentItem()) return;
  // The key names the item, so repeated moves of it become one undo step until something is
  // selected or another kind of edit comes between.
  remember(QStringLiteral("move:%1:%2").arg(band_).arg(item_));
  Item* it = currentItem();
  // An item at 3 moved by -5 stops at 0, the left margin.
  it->x = tenth(qBound(0.0, it->x + dx, kMaxMm));
  it->y = tenth(qBound(0.0, it->y + dy, kMaxMm));
  changed();
}

// Resizes the chosen item, or the height of the chosen band when there is no item; dw has no
// effect on a band.
void Designer::resizeSelection(double dw, double dh) {
  if (currentItem()) {
    remember(QStringLiteral("size:%1:%2").arg(band_).arg(item_));
    Item* it = currentItem();
    // A line may turn the other way through a negative size; other items keep at least 0.5.
    // Shrinking a width of 1 by 2 gives -1 for a line and 0.5 for a box.
    const double lo = it->kind == ItemKind::Line ? -kMaxMm : 0.5;
    it->w = tenth(qBound(lo, it->w + dw, kMaxMm));
    it->h = tenth(qBound(it->kind == ItemKind::Line ? lo : 0.5, it->h + dh, kMaxMm));
  } else if (currentBand()) {
    remember(QStringLiteral("band:height:%1").arg(band_));
    // A band, unlike a box or a text, may shrink to nothing.
    currentBand()->height = tenth(qBound(0.0, currentBand()->height + dh, kMaxMm));
  } else {
    return;
  }
  changed();
}

void Designer::keyPressEvent(QKeyEvent* e) {
  // Esc with something chosen lets go of it first; the window closes on the next.
  if (e->key() == Qt::Key_Escape && band_ >= 0 && view->hasFocus()) {
    // From an item the selection falls back to its band, and from a band to nothing; after that
    // Esc reaches QDialog, which closes the window.
    select(item_ >= 0 ? band_ : -1, -1);
    return;
  }
  QDialog::keyPressEvent(e);
}

}  // namespace report
