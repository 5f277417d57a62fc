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

#include "platform/report/engine.h"
#include "platform/report/expression.h"
#include "platform/report/preview.h"
#include "platform/report/toolbar.h"

namespace report {
namespace {

const char* const kRefMime = "application/x-tallyra-report-ref";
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
  return 4;
}

// Moves and sizes go by half millimetres from where the drag began.
double snap(double v) { return qRound(v * 2) / 2.0; }
// Positions are kept to a tenth of a millimetre, so steps add up exactly.
double tenth(double v) { return qRound(v * 10) / 10.0; }

// Width of a reference's text at the default size, roughly.
double refWidth(const QString& s) {
  double w = 0;
  for (QChar c : s) w += c.unicode() >= 0x2E80 ? 3.6 : 2;
  return qBound(12.0, w + 2, 80.0);
}

// The field list: entries carry the reference they drop in.
class FieldTree : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;

 protected:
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


QDoubleSpinBox* mmSpin(QWidget* parent, const char* name, double lo, double hi, double step = 0.5) {
  auto* s = new QDoubleSpinBox(parent);
  s->setObjectName(QString::fromLatin1(name));
  s->setRange(lo, hi);
  s->setDecimals(1);
  s->setSingleStep(step);
  s->setSuffix(QStringLiteral(" mm"));
  s->setKeyboardTracking(false);
  return s;
}

QComboBox* combo(QWidget* parent, const char* name, const QStringList& items) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  c->addItems(items);
  return c;
}

QCheckBox* check(QWidget* parent, const char* name, const QString& caption) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(QString::fromLatin1(name));
  return c;
}

const char* const kPaperSizes[] = {"A3", "A4", "A5", "B5", "Letter", "Legal"};

// Sets a value only when it differs, so a box being typed in keeps its cursor.
void setSpin(QDoubleSpinBox* s, double v) {
  if (qAbs(s->value() - v) > 1e-9) s->setValue(v);
}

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

  tpl_ = t.automatic ? default_template(rows, vars, columns, t.page, t.name) : t;
  tpl_.automatic = false;
  tpl_.name = t.name;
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
    QHash<QString, QString> captions;
    for (const Column& c : columns_) captions.insert(c.field.toLower(), c.caption);
    auto group = [&](const QString& caption) {
      auto* g = new QTreeWidgetItem(fieldTree, {caption});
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
      const QString label = cap.isEmpty() || cap == f ? f : QStringLiteral("%1  %2").arg(f, cap);
      entry(fields, label, QStringLiteral("[%1]").arg(f));
      entry(sums, label, QStringLiteral("[sum:%1]").arg(f));
    }
    sums->setExpanded(false);
    QTreeWidgetItem* variables = group(QStringLiteral("变量"));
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

  // Property panel.
  props = new QStackedWidget(this);
  props->setObjectName(QStringLiteral("props"));
  auto* pagePage = new QWidget(props);
  {
    auto* f = new QFormLayout(pagePage);
    QStringList papers;
    for (const char* p : kPaperSizes) papers << QString::fromLatin1(p);
    papers << QStringLiteral("自定义");
    paperBox = combo(pagePage, "paperBox", papers);
    paperWidthSpin = mmSpin(pagePage, "paperWidthSpin", 20, kMaxMm);
    paperHeightSpin = mmSpin(pagePage, "paperHeightSpin", 20, kMaxMm);
    orientationBox = combo(pagePage, "orientationBox", {QStringLiteral("纵向"), QStringLiteral("横向")});
    const char* const names[] = {"marginLeftSpin", "marginTopSpin", "marginRightSpin", "marginBottomSpin"};
    for (int i = 0; i < 4; ++i) marginSpin[i] = mmSpin(pagePage, names[i], 0, 200);
    f->addRow(new QLabel(QStringLiteral("<b>页面</b>"), pagePage));
    f->addRow(QStringLiteral("纸张"), paperBox);
    f->addRow(QStringLiteral("宽度"), paperWidthSpin);
    f->addRow(QStringLiteral("高度"), paperHeightSpin);
    f->addRow(QStringLiteral("方向"), orientationBox);
    f->addRow(QStringLiteral("左边距"), marginSpin[0]);
    f->addRow(QStringLiteral("上边距"), marginSpin[1]);
    f->addRow(QStringLiteral("右边距"), marginSpin[2]);
    f->addRow(QStringLiteral("下边距"), marginSpin[3]);
  }
  auto* bandPage = new QWidget(props);
  {
    auto* f = new QFormLayout(bandPage);
    bandKindLabel = new QLabel(bandPage);
    bandKindLabel->setObjectName(QStringLiteral("bandKindLabel"));
    bandHeightSpin = mmSpin(bandPage, "bandHeightSpin", 0, kMaxMm);
    groupBox = combo(bandPage, "groupBox", rows_.columns());
    firstPageCheck = check(bandPage, "firstPageCheck", QStringLiteral("第一页也打印"));
    f->addRow(new QLabel(QStringLiteral("<b>区段</b>"), bandPage));
    f->addRow(QStringLiteral("类型"), bandKindLabel);
    f->addRow(QStringLiteral("高度"), bandHeightSpin);
    f->addRow(QStringLiteral("分组字段"), groupBox);
    f->addRow(QString(), firstPageCheck);
  }
  auto* itemPage = new QWidget(props);
  {
    auto* f = new QFormLayout(itemPage);
    itemKindLabel = new QLabel(itemPage);
    itemKindLabel->setObjectName(QStringLiteral("itemKindLabel"));
    textEdit = new QLineEdit(itemPage);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textEdit->setToolTip(QStringLiteral("[字段] 或 [变量] 引用数据，[[ 与 ]] 为方括号本身"));
    refBox = combo(itemPage, "refBox", {QString()});
    for (int g = 0; g < fieldTree->topLevelItemCount(); ++g)
      for (int i = 0; i < fieldTree->topLevelItem(g)->childCount(); ++i) {
        QTreeWidgetItem* it = fieldTree->topLevelItem(g)->child(i);
        refBox->addItem(QStringLiteral("%1：%2").arg(fieldTree->topLevelItem(g)->text(0), it->text(0)),
                        it->data(0, Qt::UserRole));
      }
    xSpin = mmSpin(itemPage, "xSpin", 0, kMaxMm, 0.5);
    ySpin = mmSpin(itemPage, "ySpin", 0, kMaxMm, 0.5);
    wSpin = mmSpin(itemPage, "wSpin", 0, kMaxMm, 0.5);
    hSpin = mmSpin(itemPage, "hSpin", 0, kMaxMm, 0.5);
    fontBox = combo(itemPage, "fontBox", {QStringLiteral("默认字体")});
    fontBox->setItemData(0, QString());
    for (const QString& fam : QFontDatabase::families(QFontDatabase::SimplifiedChinese)) fontBox->addItem(fam, fam);
    sizeSpin = new QDoubleSpinBox(itemPage);
    sizeSpin->setObjectName(QStringLiteral("sizeSpin"));
    sizeSpin->setRange(2, 200);
    sizeSpin->setDecimals(1);
    sizeSpin->setSingleStep(0.5);
    sizeSpin->setSuffix(QStringLiteral(" 磅"));
    sizeSpin->setKeyboardTracking(false);
    boldCheck = check(itemPage, "boldCheck", QStringLiteral("粗体"));
    italicCheck = check(itemPage, "italicCheck", QStringLiteral("斜体"));
    alignBox = combo(itemPage, "alignBox", {QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    valignBox = combo(itemPage, "valignBox", {QStringLiteral("顶端"), QStringLiteral("居中"), QStringLiteral("底端")});
    formatBox = combo(itemPage, "formatBox",
                      {QString(), QStringLiteral("0"), QStringLiteral("0.00"), QStringLiteral("0.####"),
                       QStringLiteral("#,##0.00"), QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy年M月d日")});
    formatBox->setEditable(true);
    formatBox->lineEdit()->setMaxLength(60);
    const char* const frameNames[] = {"frameLeftCheck", "frameTopCheck", "frameRightCheck", "frameBottomCheck"};
    const char* const frameCaptions[] = {"左", "上", "右", "下"};
    auto* frames = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
      frameCheck[i] = check(itemPage, frameNames[i], QString::fromUtf8(frameCaptions[i]));
      frames->addWidget(frameCheck[i]);
    }
    lineWidthSpin = mmSpin(itemPage, "lineWidthSpin", 0, 10, 0.1);
    wrapCheck = check(itemPage, "wrapCheck", QStringLiteral("自动换行"));
    auto* styles = new QHBoxLayout;
    styles->addWidget(boldCheck);
    styles->addWidget(italicCheck);
    styles->addStretch();
    f->addRow(new QLabel(QStringLiteral("<b>对象</b>"), itemPage));
    f->addRow(QStringLiteral("类型"), itemKindLabel);
    f->addRow(QStringLiteral("文本"), textEdit);
    f->addRow(QStringLiteral("引用"), refBox);
    f->addRow(QStringLiteral("左"), xSpin);
    f->addRow(QStringLiteral("上"), ySpin);
    f->addRow(QStringLiteral("宽"), wSpin);
    f->addRow(QStringLiteral("高"), hSpin);
    f->addRow(QStringLiteral("字体"), fontBox);
    f->addRow(QStringLiteral("字号"), sizeSpin);
    f->addRow(QString(), styles);
    f->addRow(QStringLiteral("水平对齐"), alignBox);
    f->addRow(QStringLiteral("垂直对齐"), valignBox);
    f->addRow(QStringLiteral("格式"), formatBox);
    f->addRow(QStringLiteral("边框"), frames);
    f->addRow(QStringLiteral("线宽"), lineWidthSpin);
    f->addRow(QString(), wrapCheck);
  }
  props->addWidget(pagePage);
  props->addWidget(bandPage);
  props->addWidget(itemPage);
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

  showPreview = [this](const Template& tpl) {
    Preview p(tpl, rows_, vars_, columns_, this);
    p.exec();
  };

  // Undo and redo from anywhere in the window but a text box, which has its own.
  auto* undoAction = new QAction(this);
  undoAction->setShortcut(QKeySequence::Undo);
  connect(undoAction, &QAction::triggered, this, &Designer::undo);
  auto* redoAction = new QAction(this);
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

  // Page properties.
  connect(paperBox, &QComboBox::activated, this, [this](int i) {
    editPage(QStringLiteral("paper"), [&](Page& p) {
      if (i < int(std::size(kPaperSizes))) {
        p.size = QString::fromLatin1(kPaperSizes[i]);
      } else if (p.size != QLatin1String("Custom")) {
        // A custom page starts as the paper it was.
        const bool land = p.landscape;
        p.landscape = false;
        p.width = p.paperWidth();
        p.height = p.paperHeight();
        p.landscape = land;
        p.size = QStringLiteral("Custom");
      }
    });
  });
  connect(paperWidthSpin, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { editPage(QStringLiteral("width"), [&](Page& p) { p.width = v; }); });
  connect(paperHeightSpin, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { editPage(QStringLiteral("height"), [&](Page& p) { p.height = v; }); });
  connect(orientationBox, &QComboBox::activated, this,
          [this](int i) { editPage(QStringLiteral("orientation"), [&](Page& p) { p.landscape = i == 1; }); });
  for (int i = 0; i < 4; ++i)
    connect(marginSpin[i], &QDoubleSpinBox::valueChanged, this, [this, i](double v) {
      editPage(QStringLiteral("margin%1").arg(i), [&](Page& p) {
        double* m[] = {&p.left, &p.top, &p.right, &p.bottom};
        *m[i] = v;
      });
    });

  // Band properties.
  connect(bandHeightSpin, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { editBand(QStringLiteral("height"), [&](Band& b) { b.height = v; }); });
  connect(groupBox, &QComboBox::activated, this, [this](int i) {
    const QString field = groupBox->itemText(i);
    Band* b = currentBand();
    if (!b || field.isEmpty() || b->group == field) return;
    const QString old = b->group;
    editBand(QStringLiteral("group"), [&](Band& band) {
      // A header's footers follow it to the new field.
      if (band.kind == BandKind::GroupHeader)
        for (Band& other : tpl_.bands)
          if (other.kind == BandKind::GroupFooter && other.group == old) other.group = field;
      band.group = field;
    });
  });
  connect(firstPageCheck, &QCheckBox::toggled, this,
          [this](bool on) { editBand(QStringLiteral("first"), [&](Band& b) { b.onFirstPage = on; }); });

  // Object properties.
  connect(textEdit, &QLineEdit::textEdited, this, [this](const QString& s) {
    QString error;
    if (!Expression::check(s, &error)) {
      textEdit->setStyleSheet(QStringLiteral("color: #c00000"));
      statusLabel->setText(QStringLiteral("文本有误：%1").arg(error));
      return;
    }
    textEdit->setStyleSheet(QString());
    statusLabel->clear();
    editItem(QStringLiteral("text"), [&](Item& it) { it.text = s; });
    view->update();
  });
  connect(refBox, &QComboBox::activated, this, [this](int i) {
    const QString ref = refBox->itemData(i).toString();
    if (ref.isEmpty()) return;
    editItem(QStringLiteral("ref"), [&](Item& it) { it.text = ref; });
    fillPanel();
  });
  connect(xSpin, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { editItem(QStringLiteral("x"), [&](Item& it) { it.x = v; }); });
  connect(ySpin, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { editItem(QStringLiteral("y"), [&](Item& it) { it.y = v; }); });
  connect(wSpin, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { editItem(QStringLiteral("w"), [&](Item& it) { it.w = v; }); });
  connect(hSpin, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { editItem(QStringLiteral("h"), [&](Item& it) { it.h = v; }); });
  connect(fontBox, &QComboBox::activated, this, [this](int i) {
    const QString fam = fontBox->itemData(i).toString();
    editItem(QStringLiteral("family"), [&](Item& it) { it.font.family = fam; });
  });
  connect(sizeSpin, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { editItem(QStringLiteral("size"), [&](Item& it) { it.font.size = v; }); });
  connect(boldCheck, &QCheckBox::toggled, this,
          [this](bool on) { editItem(QStringLiteral("bold"), [&](Item& it) { it.font.bold = on; }); });
  connect(italicCheck, &QCheckBox::toggled, this,
          [this](bool on) { editItem(QStringLiteral("italic"), [&](Item& it) { it.font.italic = on; }); });
  connect(alignBox, &QComboBox::activated, this,
          [this](int i) { editItem(QStringLiteral("align"), [&](Item& it) { it.halign = i; }); });
  connect(valignBox, &QComboBox::activated, this,
          [this](int i) { editItem(QStringLiteral("valign"), [&](Item& it) { it.valign = i; }); });
  connect(formatBox, &QComboBox::currentTextChanged, this,
          [this](const QString& s) { editItem(QStringLiteral("format"), [&](Item& it) { it.format = s.trimmed(); }); });
  for (int i = 0; i < 4; ++i)
    connect(frameCheck[i], &QCheckBox::toggled, this, [this, i](bool on) {
      static const int bits[] = {FrameLeft, FrameTop, FrameRight, FrameBottom};
      const int bit = bits[i];
      editItem(QStringLiteral("frame"), [&](Item& it) { it.frame = on ? (it.frame | bit) : (it.frame & ~bit); });
    });
  connect(lineWidthSpin, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { editItem(QStringLiteral("lineWidth"), [&](Item& it) { it.lineWidth = v; }); });
  connect(wrapCheck, &QCheckBox::toggled, this,
          [this](bool on) { editItem(QStringLiteral("wrap"), [&](Item& it) { it.wrap = on; }); });

  view->fit();
  fillPanel();
  updateActions();
  view->setFocus();
}

Designer::~Designer() = default;

bool Designer::modified() const { return serialize(tpl_) != start_; }

Template Designer::result() const { return modified() ? tpl_ : original_; }

Item* Designer::currentItem() {
  if (band_ < 0 || band_ >= tpl_.bands.size() || item_ < 0 || item_ >= tpl_.bands[band_].items.size()) return nullptr;
  return &tpl_.bands[band_].items[item_];
}

Band* Designer::currentBand() {
  if (band_ < 0 || band_ >= tpl_.bands.size()) return nullptr;
  return &tpl_.bands[band_];
}

double Designer::bandTop(int band) const {
  double y = tpl_.page.top;
  for (int i = 0; i < band && i < tpl_.bands.size(); ++i) y += tpl_.bands[i].height;
  return y;
}

QRectF Designer::bandRect(int band) const {
  if (band < 0 || band >= tpl_.bands.size()) return {};
  const double top = bandTop(band);
  const QPointF a = view->toPx({0, top});
  const QPointF b = view->toPx({tpl_.page.paperWidth(), top + tpl_.bands[band].height});
  return QRectF(a, b);
}

QRectF Designer::itemRect(int band, int item) const {
  if (band < 0 || band >= tpl_.bands.size() || item < 0 || item >= tpl_.bands[band].items.size()) return {};
  const Item& it = tpl_.bands[band].items[item];
  const double top = bandTop(band);
  const QPointF a = view->toPx({tpl_.page.left + it.x, top + it.y});
  const QPointF b = view->toPx({tpl_.page.left + it.x + it.w, top + it.y + it.h});
  return QRectF(a, b).normalized();
}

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
  const QRectF r = item >= 0 ? itemRect(band, item) : bandRect(band);
  if (!r.isNull()) scroll_->ensureVisible(int(r.center().x()), int(r.center().y()), int(r.width() / 2) + 20, int(r.height() / 2) + 20);
}

void Designer::remember(const QString& key) {
  if (!key.isEmpty() && key == lastKey_) return;
  undo_.push_back({tpl_, band_, item_});
  if (undo_.size() > kUndoDepth) undo_.removeFirst();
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
  if (from.isEmpty()) return;
  to.push_back({tpl_, band_, item_});
  const Snapshot s = from.takeLast();
  tpl_ = s.t;
  select(s.band, s.item);
  changed();
}

void Designer::changed() {
  view->fit();
  fillPanel();
  updateActions();
}

void Designer::updateActions() {
  undoButton->setEnabled(canUndo());
  redoButton->setEnabled(canRedo());
  deleteButton->setEnabled(band_ >= 0);
  bool anyGroup = false;
  for (const Band& b : tpl_.bands) anyGroup = anyGroup || b.kind == BandKind::GroupHeader;
  for (QAction* a : bandMenu->actions()) {
    if (a->objectName() == QLatin1String(band_name(BandKind::GroupFooter))) a->setEnabled(anyGroup);
    if (a->objectName() == QLatin1String(band_name(BandKind::GroupHeader))) a->setEnabled(!rows_.columns().isEmpty());
  }
}

void Designer::fillPanel() {
  filling_ = true;
  const Item* it = currentItem();
  const Band* b = currentBand();
  if (it) {
    props->setCurrentIndex(2);
    const bool text = it->kind == ItemKind::Text;
    itemKindLabel->setText(QStringLiteral("%1（%2）").arg(
        text ? QStringLiteral("文本") : it->kind == ItemKind::Line ? QStringLiteral("线条") : QStringLiteral("方框"),
        bandCaption(b->kind)));
    if (textEdit->text() != it->text) textEdit->setText(it->text);
    const int ref = refBox->findData(it->text);
    refBox->setCurrentIndex(ref < 0 ? 0 : ref);
    const double lo = it->kind == ItemKind::Line ? -kMaxMm : 0;
    wSpin->setMinimum(lo);
    hSpin->setMinimum(lo);
    setSpin(xSpin, it->x);
    setSpin(ySpin, it->y);
    setSpin(wSpin, it->w);
    setSpin(hSpin, it->h);
    int fam = fontBox->findData(it->font.family);
    if (fam < 0) {
      fontBox->addItem(it->font.family, it->font.family);
      fam = fontBox->count() - 1;
    }
    fontBox->setCurrentIndex(fam);
    setSpin(sizeSpin, it->font.size);
    boldCheck->setChecked(it->font.bold);
    italicCheck->setChecked(it->font.italic);
    alignBox->setCurrentIndex(it->halign);
    valignBox->setCurrentIndex(it->valign);
    if (formatBox->currentText() != it->format) formatBox->setCurrentText(it->format);
    const int bits[] = {FrameLeft, FrameTop, FrameRight, FrameBottom};
    for (int i = 0; i < 4; ++i) frameCheck[i]->setChecked(it->frame & bits[i]);
    setSpin(lineWidthSpin, it->lineWidth);
    wrapCheck->setChecked(it->wrap);
    auto* form = static_cast<QFormLayout*>(props->widget(2)->layout());
    // Rows of text settings: shown for text only.
    for (int r = 0; r < form->rowCount(); ++r) {
      QLayoutItem* field = form->itemAt(r, QFormLayout::FieldRole);
      QWidget* w = field ? field->widget() : nullptr;
      const bool textOnly = w == textEdit || w == refBox || w == fontBox || w == sizeSpin || w == alignBox ||
                            w == valignBox || w == formatBox || w == wrapCheck ||
                            (field && field->layout() && field->layout()->indexOf(boldCheck) >= 0) ||
                            (field && field->layout() && field->layout()->indexOf(frameCheck[0]) >= 0);
      if (textOnly) form->setRowVisible(r, text);
    }
  } else if (b) {
    props->setCurrentIndex(1);
    bandKindLabel->setText(bandCaption(b->kind));
    setSpin(bandHeightSpin, b->height);
    const bool grouped = b->kind == BandKind::GroupHeader || b->kind == BandKind::GroupFooter;
    if (grouped) {
      if (groupBox->findText(b->group) < 0) groupBox->addItem(b->group);
      groupBox->setCurrentIndex(groupBox->findText(b->group));
    }
    // A footer follows its header's field.
    groupBox->setEnabled(b->kind == BandKind::GroupHeader);
    auto* form = static_cast<QFormLayout*>(props->widget(1)->layout());
    form->setRowVisible(groupBox, grouped);
    form->setRowVisible(firstPageCheck, b->kind == BandKind::PageHeader);
    firstPageCheck->setChecked(b->onFirstPage);
  } else {
    props->setCurrentIndex(0);
    const Page& p = tpl_.page;
    int paper = int(std::size(kPaperSizes));
    for (int i = 0; i < int(std::size(kPaperSizes)); ++i)
      if (p.size == QLatin1String(kPaperSizes[i])) paper = i;
    paperBox->setCurrentIndex(paper);
    const bool custom = paper == int(std::size(kPaperSizes));
    paperWidthSpin->setEnabled(custom);
    paperHeightSpin->setEnabled(custom);
    Page portrait = p;
    portrait.landscape = false;
    setSpin(paperWidthSpin, portrait.paperWidth());
    setSpin(paperHeightSpin, portrait.paperHeight());
    orientationBox->setCurrentIndex(p.landscape ? 1 : 0);
    const double m[] = {p.left, p.top, p.right, p.bottom};
    for (int i = 0; i < 4; ++i) setSpin(marginSpin[i], m[i]);
  }
  filling_ = false;
}

void Designer::editItem(const QString& key, const std::function<void(Item&)>& f) {
  if (filling_ || !currentItem()) return;
  remember(QStringLiteral("%1:%2:%3").arg(key).arg(band_).arg(item_));
  f(*currentItem());
  view->fit();
  updateActions();
}

void Designer::editBand(const QString& key, const std::function<void(Band&)>& f) {
  if (filling_ || !currentBand()) return;
  remember(QStringLiteral("band:%1:%2").arg(key).arg(band_));
  f(*currentBand());
  view->fit();
  updateActions();
}

void Designer::editPage(const QString& key, const std::function<void(Page&)>& f) {
  if (filling_) return;
  Page p = tpl_.page;
  f(p);
  if (p.left + p.right >= p.paperWidth() - 10 || p.top + p.bottom >= p.paperHeight() - 10) {
    statusLabel->setText(QStringLiteral("页边距太大，纸上放不下内容"));
    fillPanel();
    return;
  }
  statusLabel->clear();
  remember(QStringLiteral("page:%1").arg(key));
  tpl_.page = p;
  changed();
}

void Designer::setZoomChoice(int index) {
  if (index < 0 || index >= int(std::size(kZoomSteps))) return;
  view->zoom = kZoomSteps[index];
  view->fit();
}

int Designer::insertPosition(BandKind kind) const {
  int at = 0;
  for (int i = 0; i < tpl_.bands.size(); ++i)
    if (kindOrder(tpl_.bands[i].kind) <= kindOrder(kind)) at = i + 1;
  return at;
}

QString Designer::groupField() const {
  // The field chosen in the list, else the first one.
  if (QTreeWidgetItem* it = fieldTree->currentItem()) {
    const QString ref = it->data(0, Qt::UserRole).toString();
    QString name = ref.mid(1, ref.size() - 2);
    if (name.startsWith(QLatin1String("sum:"))) name = name.mid(4);
    if (!name.startsWith(QLatin1Char('#')) && rows_.columnIndex(name) >= 0) return name;
  }
  return rows_.columns().value(0);
}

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
  if (tpl_.bands.isEmpty()) addBand(BandKind::Detail);
  const int band = band_ >= 0 ? band_ : 0;
  Item it;
  it.kind = kind;
  it.w = 40;
  it.h = kind == ItemKind::Line ? 0 : qMax(2.0, qMin(10.0, tpl_.bands[band].height));
  remember();
  Band& b = tpl_.bands[band];
  if (b.height < it.h) b.height = it.h;
  b.items.push_back(it);
  select(band, int(b.items.size()) - 1);
  changed();
}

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
    for (const Item& o : tpl_.bands[band].items)
      if (o.y < 1) x = qMax(x, o.x + qMax(0.0, o.w));
    at = QPointF(x + it.w <= avail ? x : 0, 0);
  }
  it.x = tenth(qMax(0.0, at.x()));
  it.y = tenth(qMax(0.0, at.y()));
  remember();
  Band& b = tpl_.bands[band];
  if (b.height < it.y + it.h) b.height = tenth(it.y + it.h);
  b.items.push_back(it);
  select(band, int(b.items.size()) - 1);
  changed();
}

void Designer::deleteSelection() {
  if (band_ < 0) return;
  remember();
  if (item_ >= 0) {
    tpl_.bands[band_].items.removeAt(item_);
    const int band = band_;
    select(band, -1);
  } else {
    const Band gone = tpl_.bands.takeAt(band_);
    // Footers whose header is gone go too: they would close no group.
    if (gone.kind == BandKind::GroupHeader) {
      bool another = false;
      for (const Band& b : tpl_.bands) another = another || (b.kind == BandKind::GroupHeader && b.group == gone.group);
      if (!another)
        tpl_.bands.removeIf([&](const Band& b) { return b.kind == BandKind::GroupFooter && b.group == gone.group; });
    }
    select(-1, -1);
  }
  changed();
}

void Designer::moveSelection(double dx, double dy) {
  if (!currentItem()) return;
  remember(QStringLiteral("move:%1:%2").arg(band_).arg(item_));
  Item* it = currentItem();
  it->x = tenth(qBound(0.0, it->x + dx, kMaxMm));
  it->y = tenth(qBound(0.0, it->y + dy, kMaxMm));
  changed();
}

void Designer::resizeSelection(double dw, double dh) {
  if (currentItem()) {
    remember(QStringLiteral("size:%1:%2").arg(band_).arg(item_));
    Item* it = currentItem();
    const double lo = it->kind == ItemKind::Line ? -kMaxMm : 0.5;
    it->w = tenth(qBound(lo, it->w + dw, kMaxMm));
    it->h = tenth(qBound(it->kind == ItemKind::Line ? lo : 0.5, it->h + dh, kMaxMm));
  } else if (currentBand()) {
    remember(QStringLiteral("band:height:%1").arg(band_));
    currentBand()->height = tenth(qBound(0.0, currentBand()->height + dh, kMaxMm));
  } else {
    return;
  }
  changed();
}

void Designer::keyPressEvent(QKeyEvent* e) {
  // Esc with something chosen lets go of it first; the window closes on the next.
  if (e->key() == Qt::Key_Escape && band_ >= 0 && view->hasFocus()) {
    select(item_ >= 0 ? band_ : -1, -1);
    return;
  }
  QDialog::keyPressEvent(e);
}

// ---------------------------------------------------------------------------

DesignView::DesignView(Designer* designer) : QWidget(designer), d_(designer) {
  setObjectName(QStringLiteral("designView"));
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);
  setMouseTracking(true);
}

double DesignView::pxPerMm() const { return logicalDpiX() / 25.4 * zoom; }

QPointF DesignView::toPx(QPointF mm) const {
  const double k = pxPerMm();
  return {kGutter + mm.x() * k, kTopGap + mm.y() * k};
}

QPointF DesignView::toMm(QPointF px) const {
  const double k = pxPerMm();
  return {(px.x() - kGutter) / k, (px.y() - kTopGap) / k};
}

void DesignView::fit() {
  const Page& p = d_->tpl_.page;
  double h = p.top + p.bottom;
  for (const Band& b : d_->tpl_.bands) h += b.height;
  h = qMax(h, p.paperHeight());
  const double k = pxPerMm();
  setFixedSize(kGutter + qCeil(p.paperWidth() * k) + 24, kTopGap + qCeil(h * k) + 24);
  update();
}

int DesignView::bandAt(QPointF px) const {
  const QPointF mm = toMm(px);
  const auto& bands = d_->tpl_.bands;
  if (bands.isEmpty()) return -1;
  for (int i = 0; i < bands.size(); ++i) {
    const double top = d_->bandTop(i);
    if (mm.y() >= top && mm.y() < top + bands[i].height) return i;
  }
  return -1;
}

int DesignView::bandEdgeAt(QPointF px) const {
  if (px.x() < kGutter) return -1;
  for (int i = 0; i < d_->tpl_.bands.size(); ++i) {
    const double bottom = toPx({0, d_->bandTop(i) + d_->tpl_.bands[i].height}).y();
    if (qAbs(px.y() - bottom) <= 3) return i;
  }
  return -1;
}

bool DesignView::itemAt(QPointF px, int& band, int& item) const {
  const auto& bands = d_->tpl_.bands;
  for (int b = int(bands.size()) - 1; b >= 0; --b)
    for (int i = int(bands[b].items.size()) - 1; i >= 0; --i) {
      QRectF r = d_->itemRect(b, i);
      if (bands[b].items[i].kind == ItemKind::Line) r.adjust(-3, -3, 3, 3);
      if (r.contains(px)) {
        band = b;
        item = i;
        return true;
      }
    }
  return false;
}

QVector<QRectF> DesignView::handles() const {
  QVector<QRectF> out;
  const int b = d_->band_, i = d_->item_;
  if (b < 0 || i < 0) return out;
  const Item& it = d_->tpl_.bands[b].items[i];
  auto box = [](QPointF c) { return QRectF(c.x() - 3, c.y() - 3, 7, 7); };
  const double top = d_->bandTop(b);
  const double left = d_->tpl_.page.left;
  if (it.kind == ItemKind::Line) {
    out << box(toPx({left + it.x, top + it.y})) << box(toPx({left + it.x + it.w, top + it.y + it.h}));
    return out;
  }
  const QRectF r = d_->itemRect(b, i);
  const QPointF c = r.center();
  out << box(r.topLeft()) << box({c.x(), r.top()}) << box(r.topRight()) << box({r.right(), c.y()})
      << box(r.bottomRight()) << box({c.x(), r.bottom()}) << box(r.bottomLeft()) << box({r.left(), c.y()});
  return out;
}

int DesignView::handleAt(QPointF px) const {
  const QVector<QRectF> hs = handles();
  for (int i = 0; i < hs.size(); ++i)
    if (hs[i].adjusted(-1, -1, 1, 1).contains(px)) return i;
  return -1;
}

void DesignView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Dark));
  const Template& t = d_->tpl_;
  const Page& page = t.page;
  const double k = pxPerMm();
  double content = page.top + page.bottom;
  for (const Band& b : t.bands) content += b.height;
  const double paperHeight = qMax(content, page.paperHeight());
  const QRectF paper(toPx({0, 0}), toPx({page.paperWidth(), paperHeight}));
  p.fillRect(paper, Qt::white);
  p.fillRect(QRectF(0, 0, kGutter - 2, height()), palette().color(QPalette::Window));

  // Margins.
  QPen guide(QColor(170, 190, 220));
  guide.setStyle(Qt::DashLine);
  p.setPen(guide);
  p.drawRect(QRectF(toPx({page.left, page.top}),
                    toPx({page.paperWidth() - page.right, paperHeight - page.bottom})));

  // Bands: a tint for the chosen one, a line under each, the names in the gutter.
  QFont small = font();
  small.setPointSizeF(qMax(7.0, small.pointSizeF() - 1));
  p.setFont(small);
  for (int i = 0; i < t.bands.size(); ++i) {
    const Band& b = t.bands[i];
    const QRectF r = d_->bandRect(i);
    if (i == d_->band_) p.fillRect(r, QColor(225, 236, 255));
    QPen sep(QColor(150, 150, 150));
    sep.setStyle(Qt::DotLine);
    p.setPen(sep);
    p.drawLine(QPointF(paper.left(), r.bottom()), QPointF(paper.right(), r.bottom()));
    QString name = Designer::bandCaption(b.kind);
    if (!b.group.isEmpty()) name += QLatin1Char(' ') + b.group;
    const QRectF label(4, r.top(), kGutter - 10, 16);
    p.setPen(i == d_->band_ ? QColor(0, 70, 180) : palette().color(QPalette::WindowText));
    p.drawText(label, Qt::AlignRight | Qt::AlignTop,
               QFontMetrics(small).elidedText(name, Qt::ElideRight, int(label.width())));
  }

  // The objects, painted by the report's own renderer with their texts as written.
  Document doc;
  doc.page = page;
  doc.pages.resize(1);
  for (int b = 0; b < t.bands.size(); ++b) {
    const double top = d_->bandTop(b);
    for (const Item& it : t.bands[b].items) {
      Op op;
      op.kind = it.kind;
      op.item = &it;
      op.rect = QRectF(page.left + it.x, top + it.y, it.w, it.h);
      if (it.kind == ItemKind::Text) op.parts << it.text;
      doc.pages[0].push_back(op);
    }
  }
  p.save();
  p.translate(kGutter, kTopGap);
  p.setRenderHint(QPainter::Antialiasing);
  paint_page(p, doc, 0, k);
  p.restore();

  // Unframed texts get a faint outline so they can be found.
  QPen faint(QColor(190, 190, 190));
  faint.setStyle(Qt::DotLine);
  p.setPen(faint);
  p.setBrush(Qt::NoBrush);
  for (int b = 0; b < t.bands.size(); ++b)
    for (int i = 0; i < t.bands[b].items.size(); ++i) {
      const Item& it = t.bands[b].items[i];
      if (it.kind == ItemKind::Text && it.frame != FrameAll) p.drawRect(d_->itemRect(b, i));
    }

  // The chosen object.
  if (d_->band_ >= 0 && d_->item_ >= 0) {
    QPen sel(QColor(0, 90, 220));
    sel.setWidthF(1);
    p.setPen(sel);
    if (t.bands[d_->band_].items[d_->item_].kind != ItemKind::Line) p.drawRect(d_->itemRect(d_->band_, d_->item_));
    p.setBrush(QColor(0, 90, 220));
    for (const QRectF& h : handles()) p.drawRect(h);
  }
  if (hasFocus()) {
    QPen focus(palette().color(QPalette::Highlight));
    focus.setStyle(Qt::DotLine);
    p.setPen(focus);
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

void DesignView::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::MouseFocusReason);
  if (e->button() != Qt::LeftButton) return;
  const QPointF pos = e->position();
  pressPx_ = pos;
  dragging_ = false;
  drag_ = Drag::None;
  handle_ = handleAt(pos);
  int b = -1, i = -1;
  if (handle_ >= 0) {
    drag_ = Drag::Resize;
  } else if (itemAt(pos, b, i)) {
    if (b != d_->band_ || i != d_->item_) d_->select(b, i);
    drag_ = Drag::Move;
  } else if ((b = bandEdgeAt(pos)) >= 0) {
    d_->select(b, -1);
    drag_ = Drag::BandHeight;
    origBandHeight_ = d_->tpl_.bands[b].height;
  } else {
    d_->select(bandAt(pos), -1);
  }
  if (Item* it = d_->currentItem()) {
    origItem_ = *it;
    origAbsY_ = d_->bandTop(d_->band_) + it->y;
  }
}

void DesignView::mouseMoveEvent(QMouseEvent* e) {
  const QPointF pos = e->position();
  if (!(e->buttons() & Qt::LeftButton) || drag_ == Drag::None) {
    updateCursor(pos);
    return;
  }
  if (!dragging_) {
    if ((pos - pressPx_).manhattanLength() < 3) return;
    dragging_ = true;
    // One drag, one undo step.
    d_->remember(QStringLiteral("drag:%1").arg(++dragCount_));
  }
  const double k = pxPerMm();
  const double dx = snap((pos.x() - pressPx_.x()) / k);
  const double dy = snap((pos.y() - pressPx_.y()) / k);
  Template& t = d_->tpl_;
  if (drag_ == Drag::BandHeight) {
    if (Band* b = d_->currentBand()) b->height = tenth(qMax(0.0, origBandHeight_ + dy));
  } else if (drag_ == Drag::Move) {
    if (!d_->currentItem()) return;
    // The object may move into another band: the one its top lands in.
    const double absY = qMax(t.page.top, origAbsY_ + dy);
    int target = -1;
    for (int i = 0; i < t.bands.size() && target < 0; ++i)
      if (absY < d_->bandTop(i) + t.bands[i].height) target = i;
    if (target < 0) target = int(t.bands.size()) - 1;
    Item moved = *d_->currentItem();
    moved.x = tenth(qBound(0.0, origItem_.x + dx, kMaxMm));
    moved.y = tenth(qMax(0.0, absY - d_->bandTop(target)));
    if (target == d_->band_) {
      *d_->currentItem() = moved;
    } else {
      t.bands[d_->band_].items.removeAt(d_->item_);
      t.bands[target].items.push_back(moved);
      d_->band_ = target;
      d_->item_ = int(t.bands[target].items.size()) - 1;
    }
  } else if (drag_ == Drag::Resize) {
    Item* it = d_->currentItem();
    if (!it) return;
    const Item& o = origItem_;
    if (it->kind == ItemKind::Line) {
      if (handle_ == 0) {
        // The start moves; the end stays.
        it->x = tenth(qMax(0.0, o.x + dx));
        it->y = tenth(qMax(0.0, o.y + dy));
        it->w = tenth(o.x + o.w - it->x);
        it->h = tenth(o.y + o.h - it->y);
      } else {
        it->w = tenth(o.w + dx);
        it->h = tenth(o.h + dy);
      }
    } else {
      double l = o.x, r = o.x + o.w, top = o.y, bottom = o.y + o.h;
      if (handle_ == 0 || handle_ == 6 || handle_ == 7) l = qMin(r - 0.5, qMax(0.0, o.x + dx));
      if (handle_ == 2 || handle_ == 3 || handle_ == 4) r = qMax(l + 0.5, r + dx);
      if (handle_ == 0 || handle_ == 1 || handle_ == 2) top = qMin(bottom - 0.5, qMax(0.0, o.y + dy));
      if (handle_ == 4 || handle_ == 5 || handle_ == 6) bottom = qMax(top + 0.5, bottom + dy);
      it->x = tenth(l);
      it->y = tenth(top);
      it->w = tenth(r - l);
      it->h = tenth(bottom - top);
    }
  }
  d_->changed();
}

void DesignView::mouseReleaseEvent(QMouseEvent* e) {
  drag_ = Drag::None;
  dragging_ = false;
  updateCursor(e->position());
}

void DesignView::updateCursor(QPointF px) {
  const int h = handleAt(px);
  int b = -1, i = -1;
  if (h >= 0) {
    const Item& it = d_->tpl_.bands[d_->band_].items[d_->item_];
    if (it.kind == ItemKind::Line) setCursor(Qt::CrossCursor);
    else if (h == 1 || h == 5) setCursor(Qt::SizeVerCursor);
    else if (h == 3 || h == 7) setCursor(Qt::SizeHorCursor);
    else if (h == 0 || h == 4) setCursor(Qt::SizeFDiagCursor);
    else setCursor(Qt::SizeBDiagCursor);
  } else if (itemAt(px, b, i)) {
    setCursor(Qt::SizeAllCursor);
  } else if (bandEdgeAt(px) >= 0) {
    setCursor(Qt::SplitVCursor);
  } else {
    unsetCursor();
  }
}

void DesignView::keyPressEvent(QKeyEvent* e) {
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  const double step = (e->modifiers() & Qt::ControlModifier) ? 0.1 : 0.5;
  double dx = 0, dy = 0;
  switch (e->key()) {
    case Qt::Key_Left: dx = -step; break;
    case Qt::Key_Right: dx = step; break;
    case Qt::Key_Up: dy = -step; break;
    case Qt::Key_Down: dy = step; break;
    case Qt::Key_Delete: d_->deleteSelection(); return;
    default: QWidget::keyPressEvent(e); return;
  }
  if (d_->item_ >= 0) {
    if (shift) d_->resizeSelection(dx, dy);
    else d_->moveSelection(dx, dy);
  } else if (d_->band_ >= 0 && shift) {
    d_->resizeSelection(0, dy);
  } else if (dy != 0 && !d_->tpl_.bands.isEmpty()) {
    // Without an object, up and down step through the bands.
    const int n = int(d_->tpl_.bands.size());
    d_->select(d_->band_ < 0 ? 0 : qBound(0, d_->band_ + (dy > 0 ? 1 : -1), n - 1), -1);
  }
}

bool DesignView::focusNextPrevChild(bool next) {
  // Tab steps through the objects, band by band; past the last it leaves the page.
  QVector<QPair<int, int>> all;
  for (int b = 0; b < d_->tpl_.bands.size(); ++b)
    for (int i = 0; i < d_->tpl_.bands[b].items.size(); ++i) all.push_back({b, i});
  const int at = int(all.indexOf(QPair<int, int>(d_->band_, d_->item_)));
  const int to = at < 0 ? (next ? 0 : int(all.size()) - 1) : at + (next ? 1 : -1);
  if (to >= 0 && to < all.size()) {
    d_->select(all[to].first, all[to].second);
    return true;
  }
  return QWidget::focusNextPrevChild(next);
}

void DesignView::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasFormat(QString::fromLatin1(kRefMime))) e->acceptProposedAction();
}

void DesignView::dragMoveEvent(QDragMoveEvent* e) {
  if (e->mimeData()->hasFormat(QString::fromLatin1(kRefMime)) && bandAt(e->position()) >= 0) e->acceptProposedAction();
  else e->ignore();
}

void DesignView::dropEvent(QDropEvent* e) {
  const int band = bandAt(e->position());
  if (band < 0) return;
  const QString ref = QString::fromUtf8(e->mimeData()->data(QString::fromLatin1(kRefMime)));
  if (ref.isEmpty() || !Expression::check(ref)) return;
  const QPointF mm = toMm(e->position());
  d_->addText(ref, band, QPointF(snap(mm.x() - d_->tpl_.page.left), snap(mm.y() - d_->bandTop(band))));
  e->acceptProposedAction();
  setFocus(Qt::OtherFocusReason);
}

}  // namespace report
