// The designer's property panel: the page, the chosen band or the chosen
// object, each edit one undo step.
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTreeWidget>

#include "platform/report/designer.h"
#include "platform/report/designer_parts.h"
#include "platform/report/expression.h"

namespace report {
using namespace design;

// Needs fieldTree already filled, since the reference list is copied from it. Signals matter here:
// activated and textEdited come from the user alone, while valueChanged, toggled and
// currentTextChanged also fire when fillPanel sets a control. The edit functions drop those
// through filling_.
void Designer::buildPanel() {
  // Property panel.
  props = new QStackedWidget(this);
  props->setObjectName(QStringLiteral("props"));
  auto* pagePage = new QWidget(props);
  {
    auto* f = new QFormLayout(pagePage);
    QStringList papers;
    // The list follows kPaperSizes, with the custom entry after it. Its index is therefore
    // std::size(kPaperSizes), which the handler below and fillPanel both rely on.
    for (const char* p : kPaperSizes) papers << QString::fromLatin1(p);
    papers << QStringLiteral("自定义");
    paperBox = combo(pagePage, "paperBox", papers);
    paperWidthSpin = mmSpin(pagePage, "paperWidthSpin", 20, kMaxMm);
    paperHeightSpin = mmSpin(pagePage, "paperHeightSpin", 20, kMaxMm);
    orientationBox = combo(pagePage, "orientationBox", {QStringLiteral("纵向"), QStringLiteral("横向")});
    const char* const names[] = {"marginLeftSpin", "marginTopSpin", "marginRightSpin", "marginBottomSpin"};
    // Left, top, right, bottom: the margin handler and fillPanel index their arrays in this same
    // order.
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
    // The first entry carries no reference. fillPanel falls back to it when the text is not
    // exactly one of the references.
    refBox = combo(itemPage, "refBox", {QString()});
    for (int g = 0; g < fieldTree->topLevelItemCount(); ++g)
      for (int i = 0; i < fieldTree->topLevelItem(g)->childCount(); ++i) {
        QTreeWidgetItem* it = fieldTree->topLevelItem(g)->child(i);
        // The caption shows the group and the name, while the item data holds the reference that
        // goes into the text.
        refBox->addItem(QStringLiteral("%1：%2").arg(fieldTree->topLevelItem(g)->text(0), it->text(0)),
                        it->data(0, Qt::UserRole));
      }
    xSpin = mmSpin(itemPage, "xSpin", 0, kMaxMm, 0.5);
    ySpin = mmSpin(itemPage, "ySpin", 0, kMaxMm, 0.5);
    // The minimum of 0 for width and height is provisional: fillPanel lowers it for lines.
    wSpin = mmSpin(itemPage, "wSpin", 0, kMaxMm, 0.5);
    hSpin = mmSpin(itemPage, "hSpin", 0, kMaxMm, 0.5);
    fontBox = combo(itemPage, "fontBox", {QStringLiteral("默认字体")});
    // fillPanel looks fonts up by data and not by caption, so the default entry needs data of its
    // own.
    fontBox->setItemData(0, QString());
    for (const QString& fam : QFontDatabase::families(QFontDatabase::SimplifiedChinese)) fontBox->addItem(fam, fam);
    sizeSpin = new QDoubleSpinBox(itemPage);
    sizeSpin->setObjectName(QStringLiteral("sizeSpin"));
    sizeSpin->setRange(2, 200);
    sizeSpin->setDecimals(1);
    sizeSpin->setSingleStep(0.5);
    sizeSpin->setSuffix(QStringLiteral(" 磅"));
    // With tracking off, typing 12 gives one change when the entry is finished, not a size of 1 on
    // the way.
    sizeSpin->setKeyboardTracking(false);
    boldCheck = check(itemPage, "boldCheck", QStringLiteral("粗体"));
    italicCheck = check(itemPage, "italicCheck", QStringLiteral("斜体"));
    alignBox = combo(itemPage, "alignBox", {QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    valignBox = combo(itemPage, "valignBox", {QStringLiteral("顶端"), QStringLiteral("居中"), QStringLiteral("底端")});
    formatBox = combo(itemPage, "formatBox",
                      {QString(), QStringLiteral("0"), QStringLiteral("0.00"), QStringLiteral("0.####"),
                       QStringLiteral("#,##0.00"), QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy年M月d日")});
    // Editable, so that a format outside the list can be typed and one already in a template can
    // be shown.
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
    // fillPanel recognises this row by looking for boldCheck in its layout, and the frame row by
    // frameCheck[0].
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
  // The order fixes the indexes fillPanel uses: 0 page, 1 band, 2 object.
  props->addWidget(pagePage);
  props->addWidget(bandPage);
  props->addWidget(itemPage);

  // Page properties.
  connect(paperBox, &QComboBox::activated, this, [this](int i) {
    editPage(QStringLiteral("paper"), [&](Page& p) {
      if (i < int(std::size(kPaperSizes))) {
        p.size = QString::fromLatin1(kPaperSizes[i]);
      } else if (p.size != QLatin1String("Custom")) {
        // A custom page starts as the paper it was.
        const bool land = p.landscape;
        // Custom width and height describe the upright sheet, so landscape is off while they are
        // read and put back afterwards. A 210 by 297 sheet lying on its side is stored as 210
        // wide, not 297. The size name changes last, because paperWidth() still has to measure the
        // old paper.
        p.landscape = false;
        p.width = p.paperWidth();
        p.height = p.paperHeight();
        p.landscape = land;
        p.size = QStringLiteral("Custom");
      }
    });
  });
  // These two values count for custom paper; fillPanel disables both fields for the named sizes.
  connect(paperWidthSpin, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { editPage(QStringLiteral("width"), [&](Page& p) { p.width = v; }); });
  connect(paperHeightSpin, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { editPage(QStringLiteral("height"), [&](Page& p) { p.height = v; }); });
  connect(orientationBox, &QComboBox::activated, this,
          [this](int i) { editPage(QStringLiteral("orientation"), [&](Page& p) { p.landscape = i == 1; }); });
  for (int i = 0; i < 4; ++i)
    connect(marginSpin[i], &QDoubleSpinBox::valueChanged, this, [this, i](double v) {
      // The index in the key keeps changes to two different margins apart as undo steps.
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
    // Choosing the same field again returns here, before an undo step is made.
    if (!b || field.isEmpty() || b->group == field) return;
    const QString old = b->group;
    // Header and footers change inside one edit, so one undo brings them all back. The old name
    // was copied first, because the footers are found by it.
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
    // Text that does not parse stays in the field in red with the reason in the status line, while
    // the object keeps its last valid text. This lets a reference be typed character by character
    // without the template holding half of it.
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
    // The reference replaces the whole text; it is not inserted at the cursor.
    editItem(QStringLiteral("ref"), [&](Item& it) { it.text = ref; });
    // editItem does not refill the panel, so the text field would otherwise still show the old
    // text.
    fillPanel();
  });
  // The four position and size edits have separate keys, so changing x and then y makes two undo
  // steps.
  connect(xSpin, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { editItem(QStringLiteral("x"), [&](Item& it) { it.x = v; }); });
  connect(ySpin, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { editItem(QStringLiteral("y"), [&](Item& it) { it.y = v; }); });
  connect(wSpin, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { editItem(QStringLiteral("w"), [&](Item& it) { it.w = v; }); });
  connect(hSpin, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { editItem(QStringLiteral("h"), [&](Item& it) { it.h = v; }); });
  connect(fontBox, &QComboBox::activated, this, [this](int i) {
    // The data and not the caption: the default entry's caption is not a font name.
    const QString fam = fontBox->itemData(i).toString();
    editItem(QStringLiteral("family"), [&](Item& it) { it.font.family = fam; });
  });
  connect(sizeSpin, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { editItem(QStringLiteral("size"), [&](Item& it) { it.font.size = v; }); });
  connect(boldCheck, &QCheckBox::toggled, this,
          [this](bool on) { editItem(QStringLiteral("bold"), [&](Item& it) { it.font.bold = on; }); });
  connect(italicCheck, &QCheckBox::toggled, this,
          [this](bool on) { editItem(QStringLiteral("italic"), [&](Item& it) { it.font.italic = on; }); });
  // The index itself is stored: 0 left, 1 centre, 2 right. Reordering the list would change the
  // meaning of saved templates; the vertical box works the same way.
  connect(alignBox, &QComboBox::activated, this,
          [this](int i) { editItem(QStringLiteral("align"), [&](Item& it) { it.halign = i; }); });
  connect(valignBox, &QComboBox::activated, this,
          [this](int i) { editItem(QStringLiteral("valign"), [&](Item& it) { it.valign = i; }); });
  // Fires for picked entries and for each typed character. The shared key joins the typing into
  // one undo step.
  connect(formatBox, &QComboBox::currentTextChanged, this,
          [this](const QString& s) { editItem(QStringLiteral("format"), [&](Item& it) { it.format = s.trimmed(); }); });
  for (int i = 0; i < 4; ++i)
    connect(frameCheck[i], &QCheckBox::toggled, this, [this, i](bool on) {
      // In the order of frameCheck. Each box sets or clears its own bit and leaves the others:
      // unticking the top of a frame with left and top leaves the left side.
      static const int bits[] = {FrameLeft, FrameTop, FrameRight, FrameBottom};
      const int bit = bits[i];
      editItem(QStringLiteral("frame"), [&](Item& it) { it.frame = on ? (it.frame | bit) : (it.frame & ~bit); });
    });
  connect(lineWidthSpin, &QDoubleSpinBox::valueChanged, this,
          [this](double v) { editItem(QStringLiteral("lineWidth"), [&](Item& it) { it.lineWidth = v; }); });
  connect(wrapCheck, &QCheckBox::toggled, this,
          [this](bool on) { editItem(QStringLiteral("wrap"), [&](Item& it) { it.wrap = on; }); });
}

void Designer::fillPanel() {
  // Setting the controls below emits change signals. Without this flag they would come back as
  // edits and fill the undo list just by selecting something. It is cleared at the end, so a
  // return added in between would block later edits.
  filling_ = true;
  const Item* it = currentItem();
  const Band* b = currentBand();
  // The object comes first, because a chosen object has a chosen band too.
  if (it) {
    props->setCurrentIndex(2);
    const bool text = it->kind == ItemKind::Text;
    itemKindLabel->setText(QStringLiteral("%1（%2）").arg(
        text ? QStringLiteral("文本") : it->kind == ItemKind::Line ? QStringLiteral("线条") : QStringLiteral("方框"),
        bandCaption(b->kind)));
    // Set only when different: setText moves the cursor to the end, which would disturb someone
    // typing in the middle.
    if (textEdit->text() != it->text) textEdit->setText(it->text);
    const int ref = refBox->findData(it->text);
    refBox->setCurrentIndex(ref < 0 ? 0 : ref);
    // A line may run left or up, so its width and height can be negative. The minimum must be
    // lowered before the values are set, or a width of -20 would be clamped to 0.
    const double lo = it->kind == ItemKind::Line ? -kMaxMm : 0;
    wSpin->setMinimum(lo);
    hSpin->setMinimum(lo);
    setSpin(xSpin, it->x);
    setSpin(ySpin, it->y);
    setSpin(wSpin, it->w);
    setSpin(hSpin, it->h);
    int fam = fontBox->findData(it->font.family);
    // A family missing from the list is added, so the panel shows what the template asks for and
    // not some other font.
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
      // The field of a row is either a widget or a layout; the style and frame rows are layouts
      // and are found through a check box inside. Rows not matched here, such as position and line
      // width, keep their visibility for lines and boxes.
      const bool textOnly = w == textEdit || w == refBox || w == fontBox || w == sizeSpin || w == alignBox ||
                            w == valignBox || w == formatBox || w == wrapCheck ||
                            (field && field->layout() && field->layout()->indexOf(boldCheck) >= 0) ||
                            (field && field->layout() && field->layout()->indexOf(frameCheck[0]) >= 0);
      // Hides the caption together with the field, which hiding the widget alone would not do.
      if (textOnly) form->setRowVisible(r, text);
    }
  } else if (b) {
    props->setCurrentIndex(1);
    bandKindLabel->setText(bandCaption(b->kind));
    setSpin(bandHeightSpin, b->height);
    const bool grouped = b->kind == BandKind::GroupHeader || b->kind == BandKind::GroupFooter;
    if (grouped) {
      // A group field that the rows do not have is added, so the band still shows its own name.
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
    // Starts at the custom entry, so a size name not found in kPaperSizes counts as custom.
    int paper = int(std::size(kPaperSizes));
    for (int i = 0; i < int(std::size(kPaperSizes)); ++i)
      if (p.size == QLatin1String(kPaperSizes[i])) paper = i;
    paperBox->setCurrentIndex(paper);
    const bool custom = paper == int(std::size(kPaperSizes));
    paperWidthSpin->setEnabled(custom);
    paperHeightSpin->setEnabled(custom);
    // A copy with landscape off, so the fields show the upright sheet, the same sides that the
    // width and height edits store.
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

// remember has to run before f, while the template still has its old state. The key names the
// property, band and object: "x:2:0" repeated continues one undo step, "x:2:1" starts another. The
// panel is not refilled, so the control in use is left alone.
void Designer::editItem(const QString& key, const std::function<void(Item&)>& f) {
  if (filling_ || !currentItem()) return;
  remember(QStringLiteral("%1:%2:%3").arg(key).arg(band_).arg(item_));
  f(*currentItem());
  view->fit();
  updateActions();
}

// Works like editItem. The prefix keeps band keys apart from object keys, and fit() is needed
// because a new height can change the length of the page.
void Designer::editBand(const QString& key, const std::function<void(Band&)>& f) {
  if (filling_ || !currentBand()) return;
  remember(QStringLiteral("band:%1:%2").arg(key).arg(band_));
  f(*currentBand());
  view->fit();
  updateActions();
}

// Tries the change on a copy. A refused edit therefore leaves both the template and the undo list
// as they were.
void Designer::editPage(const QString& key, const std::function<void(Page&)>& f) {
  if (filling_) return;
  Page p = tpl_.page;
  f(p);
  // More than 10 mm must remain between the margins in both directions. On paper 210 mm wide, left
  // and right margins of 100 each give 200 >= 200 and are refused, while 100 and 99 pass.
  // Narrowing the paper or turning it is tested the same way.
  if (p.left + p.right >= p.paperWidth() - 10 || p.top + p.bottom >= p.paperHeight() - 10) {
    statusLabel->setText(QStringLiteral("页边距太大，纸上放不下内容"));
    // Puts the stored values back into the controls, since the one just edited shows the refused
    // value.
    fillPanel();
    return;
  }
  statusLabel->clear();
  // Comes after the test but before the copy is stored, so undo gets the old page.
  remember(QStringLiteral("page:%1").arg(key));
  tpl_.page = p;
  changed();
}

}  // namespace report
