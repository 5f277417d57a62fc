/*
 * Puts messages, questions and input boxes to the user through one replaceable Prompter. The free
 * functions add the fixed captions and forward to prompter(), which gives the instance in current
 * or, when that is null, the widget-backed one. WidgetPrompter runs modal dialogs above the asking
 * window and turns their results into words or numbers. ScriptedPrompter opens no window: it takes
 * its answers from a queue and records what was asked.
 */
#include "shell/boxes.h"

#include <QApplication>
#include <QDoubleValidator>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <memory>

#include "platform/ui/dateedit.h"
#include "shell/prompter.h"
#include "shell/registry.h"

namespace {
const QString kInfoCaption = QStringLiteral("提示信息");
const QString kConfirmCaption = QStringLiteral("操作确认");
// A date box's refusal is the system's own message.
[[maybe_unused]] const bool kDateRefusals = (ui::DateEdit::set_refusal([](const QString& text) { show_info(text); }), true);
}  // namespace

void show_info(const QString& text) {
  shell::prompter().message(shell::BoxIcon::Information, kInfoCaption, text);
}

void show_message(const QString& text, bool error) {
  shell::prompter().message(error ? shell::BoxIcon::Critical : shell::BoxIcon::Information,
                            QApplication::applicationName(), text);
}

// Yes is the default button, so Enter accepts; Esc counts as No and gives false.
bool ask_confirm(const QString& text) {
  return shell::prompter().question(shell::BoxIcon::Question, kConfirmCaption, text, true);
}

// No is the default button here, so a stray Enter declines.
bool ask_confirm_no(const QString& text) {
  return shell::prompter().question(shell::BoxIcon::Question, kConfirmCaption, text, false);
}

// The empty string from choice() becomes nullopt. Callers must test for an answer before reading
// it: an optional that holds false still counts as true in a condition.
std::optional<bool> ask_confirm_or_stay(const QString& text) {
  const QString a = shell::prompter().choice(shell::BoxIcon::Question, kConfirmCaption, text, true);
  if (a.isEmpty()) return std::nullopt;
  return a == QLatin1String("yes");
}

// choice is overwritten in every case, with an empty string when the box is closed without a
// decision.
void ask_post_action(const QString& text, QString& choice) {
  choice = shell::prompter().postAction(text);
}

double input_number(const QString& prompt) { return shell::prompter().inputNumber(prompt); }

// ------------------------------------------------------------ TfrmShowBox

TfrmShowBox::TfrmShowBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TfrmShowBox"));
  setWindowTitle(QStringLiteral("过帐提示"));
  Label1 = new QLabel(QStringLiteral("请选择对本单据的处理?"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  BitBtn1 = new QPushButton(QStringLiteral("保存单据 (&S)"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn2 = new QPushButton(QStringLiteral("存入草稿(&D)"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn3 = new QPushButton(QStringLiteral("废弃退出 (&C)"), this);
  BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
  // Buttons in a dialog are auto-default unless told otherwise, and Enter could then settle what
  // happens to the document without a deliberate press.
  for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  // postAction() maps the codes 1, 6 and 7 back to words, so both places must change together. Esc
  // ends a dialog with 0, which is none of them.
  connect(BitBtn1, &QPushButton::clicked, this, [this] { done(1); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { done(6); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { done(7); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  buttons->addWidget(BitBtn3);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addLayout(buttons);
}

// ------------------------------------------------------------ Tfrminputbox

Tfrminputbox::Tfrminputbox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Tfrminputbox"));
  setWindowTitle(QStringLiteral("数据录入"));
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  dxEdit1 = new QLineEdit(this);
  dxEdit1->setObjectName(QStringLiteral("dxEdit1"));
  // The limit counts the decimal point and a sign too: 12345.67 just fits, 123456.78 does not.
  dxEdit1->setMaxLength(8);
  auto* validator = new QDoubleValidator(this);
  // The C locale matches the one amount() parses with, so the decimal separator is a point
  // whatever the system's language. Standard notation keeps out exponents such as 1e5.
  validator->setLocale(QLocale::c());
  validator->setNotation(QDoubleValidator::StandardNotation);
  dxEdit1->setValidator(validator);
  BitBtn1 = new QPushButton(QStringLiteral("确定 (&S)"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn2 = new QPushButton(QStringLiteral("废弃退出 (&C)"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn1->setAutoDefault(false);
  BitBtn2->setAutoDefault(false);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { done(1); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { done(7); });
  // Enter confirms also while the edit is empty (its value is then 0), which
  // the edit's own return signal would not report.
  dxEdit1->installEventFilter(this);
  // Tabbing onto the OK button confirms, as the keyboard users expect.
  BitBtn1->installEventFilter(this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(dxEdit1);
  layout->addLayout(buttons);
}

void Tfrminputbox::setPrompt(const QString& prompt) { Label1->setText(prompt); }

// Text that is no number, such as an empty edit or a lone minus sign, gives 0, which the caller
// cannot tell from a typed 0.
double Tfrminputbox::amount() const { return QLocale::c().toDouble(dxEdit1->text()); }

void Tfrminputbox::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  dxEdit1->setFocus();
}

// Both watched events end in a click of BitBtn1, and so in done(1): Enter in the edit at once,
// arrival on the button by Tab a moment later.
bool Tfrminputbox::eventFilter(QObject* o, QEvent* e) {
  if (o == dxEdit1 && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      BitBtn1->click();
      // The key is used up here; passed on, the edit and then the dialog would handle the same
      // Enter again.
      return true;
    }
  }
  // Focus can also move while the dialog is not on screen, and that must not confirm anything.
  if (o == BitBtn1 && e->type() == QEvent::FocusIn && isVisible()) {
    const auto reason = static_cast<QFocusEvent*>(e)->reason();
    // Focus from a mouse press or from the window being activated does not confirm. The click is
    // queued so that the focus change is finished before done(1) hides the dialog.
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
      QMetaObject::invokeMethod(BitBtn1, &QPushButton::click, Qt::QueuedConnection);
  }
  return QDialog::eventFilter(o, e);
}

// ------------------------------------------------------------ prompters

namespace shell {
namespace {

WidgetPrompter& realPrompter() {
  static WidgetPrompter p;
  return p;
}

// Not owned: whoever sets it keeps the object alive until another one, or null for the
// widget-backed prompter, is set.
Prompter* current = nullptr;

// A box belongs to the window that raised it, so that it comes up above that
// window (also above one that stays on top) and gives it the focus back.
QWidget* box_parent() {
  // The modal window comes first because the windows it blocks take no input. While the program is
  // in the background there may be no active window, which leaves window_parent().
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  if (QWidget* w = QApplication::activeWindow()) return w;
  return window_parent();
}

// Wide enough that the title bar shows the whole caption.
void fit_caption(QMessageBox& box) {
  // QMessageBox arranges its contents in a grid; should the layout be of another type, the box
  // simply keeps its own width.
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  // A caption 200 pixels wide asks for a box at least 360 wide.
  const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 160;
  // The spacer fills a new last row across all columns and has no height, so it widens the box
  // without shifting the text or the buttons.
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}

QMessageBox::Icon qtIcon(BoxIcon i) {
  switch (i) {
    case BoxIcon::Information: return QMessageBox::Information;
    case BoxIcon::Question: return QMessageBox::Question;
    case BoxIcon::Warning: return QMessageBox::Warning;
    case BoxIcon::Critical: return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

Prompter& prompter() { return current ? *current : realPrompter(); }
void set_prompter(Prompter* p) { current = p; }

void WidgetPrompter::message(BoxIcon icon, const QString& caption, const QString& text) {
  QMessageBox box(qtIcon(icon), caption, text, QMessageBox::Ok, box_parent());
  box.setObjectName(QStringLiteral("MessageBox"));
  fit_caption(box);
  box.exec();
}

bool WidgetPrompter::question(BoxIcon icon, const QString& caption, const QString& text,
                              bool defaultYes) {
  QMessageBox box(qtIcon(icon), caption, text, QMessageBox::Yes | QMessageBox::No, box_parent());
  box.setObjectName(QStringLiteral("MessageBox"));
  fit_caption(box);
  box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
  // Esc and the close box mean No even when Yes is the default, so leaving the box never agrees to
  // anything.
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

QString WidgetPrompter::choice(BoxIcon icon, const QString& caption, const QString& text, bool defaultYes) {
  QMessageBox box(qtIcon(icon), caption, text, QMessageBox::Yes | QMessageBox::No, box_parent());
  box.setObjectName(QStringLiteral("MessageBox"));
  fit_caption(box);
  box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
  // Esc and the close box press a button that is never shown: no choice.
  QPushButton* none = box.addButton(QMessageBox::Cancel);
  none->hide();
  box.setEscapeButton(none);
  box.exec();
  if (box.clickedButton() == box.button(QMessageBox::Yes)) return QStringLiteral("yes");
  if (box.clickedButton() == box.button(QMessageBox::No)) return QStringLiteral("no");
  return {};
}

QString WidgetPrompter::postAction(const QString& label) {
  // A fresh dialog each time.
  TfrmShowBox box(box_parent());
  // A blank label keeps the question the dialog's constructor set.
  if (!label.trimmed().isEmpty()) box.Label1->setText(label);
  switch (box.exec()) {
    case 1: return QStringLiteral("bill");
    case 6: return QStringLiteral("draft");
    case 7: return QStringLiteral("exit");
    // Esc or the close box is no choice: only 废弃退出 throws the document away.
    default: return QString();
  }
}

// Runs the amount dialog and returns what was typed. The first call borrows the registered window
// and must hand it back; later calls own their dialog through fresh, which deletes it on return.
double WidgetPrompter::inputNumber(const QString& prompt) {
  // The start-up instance serves the first call, a new window every later one.
  static bool firstUsed = false;
  QWidget* parent = box_parent();
  Tfrminputbox* box = nullptr;
  std::unique_ptr<Tfrminputbox> fresh;
  // Becomes null by itself if the original parent is destroyed while the box is open; the box is
  // then handed back without a parent instead of to a dangling one.
  QPointer<QWidget> home;
  if (!firstUsed) {
    // Set before exec(), whose event loop could lead to another call: that one then makes its own
    // window and leaves the box in use alone.
    firstUsed = true;
    box = window<Tfrminputbox>();
    // Lent to the window that asks, and given back, so that it does not go
    // when that window goes.
    home = box->parentWidget();
    // The flags are passed along because setParent() without them clears the window flags, and the
    // dialog would be embedded in its parent as an ordinary child.
    if (home != parent) box->setParent(parent, box->windowFlags());
  } else {
    fresh = std::make_unique<Tfrminputbox>(parent);
    box = fresh.get();
  }
  box->setPrompt(prompt);
  box->dxEdit1->clear();
  // Only code 1 reads the edit. Cancelling gives 0, the same as confirming an empty edit.
  const double result = box->exec() == 1 ? box->amount() : 0.0;
  if (!fresh && box->parentWidget() != home) box->setParent(home, box->windowFlags());
  return result;
}

// Cancelling gives an empty string, here and in saveFileName().
QString WidgetPrompter::openFileName(const QString& caption, const QString& dir, const QString& filter) {
  return QFileDialog::getOpenFileName(box_parent(), caption, dir, filter);
}

QString WidgetPrompter::saveFileName(const QString& caption, const QString& dir, const QString& filter) {
  return QFileDialog::getSaveFileName(box_parent(), caption, dir, filter);
}

// ------------------------------------------------------------ scripted

ScriptedPrompter::ScriptedPrompter() : previous_(current) { set_prompter(this); }
// Restores what was current at construction, possibly null. Instances must therefore end in
// reverse order: with A then B created, ending A first would let B's destructor put the dead A
// back.
ScriptedPrompter::~ScriptedPrompter() { set_prompter(previous_); }

// Answers are used first in, first out, whichever method asks: answer("no").answer("draft") serves
// a question and then a postAction().
ScriptedPrompter& ScriptedPrompter::answer(const QString& a) {
  script_ << a;
  return *this;
}

// An exhausted script gives an empty string, which every caller turns into its own fallback: the
// default button for questions, "exit" for postAction(), 0 for a number, a cancelled dialog for a
// file name. Queuing an empty answer has the same effect but uses up a turn.
QString ScriptedPrompter::take() { return script_.isEmpty() ? QString() : script_.takeFirst(); }

QStringList ScriptedPrompter::messages() const {
  QStringList out;
  for (const Entry& e : entries_)
    if (e.kind == QLatin1String("message")) out << e.text;
  return out;
}

QString ScriptedPrompter::lastMessage() const {
  const QStringList m = messages();
  return m.isEmpty() ? QString() : m.last();
}

// Drops the unused answers along with the record; the prompter stays installed.
void ScriptedPrompter::clear() {
  entries_.clear();
  script_.clear();
}

// Takes nothing from the script, so messages between two questions do not shift the answers.
void ScriptedPrompter::message(BoxIcon, const QString& caption, const QString& text) {
  entries_.push_back({QStringLiteral("message"), caption, text, {}});
}

bool ScriptedPrompter::question(BoxIcon, const QString& caption, const QString& text, bool defaultYes) {
  QString a = take();
  if (a.isEmpty()) a = defaultYes ? QStringLiteral("yes") : QStringLiteral("no");
  entries_.push_back({QStringLiteral("question"), caption, text, a});
  // Only the exact word "yes" agrees; any other answer, "close" included, is a No.
  return a == QLatin1String("yes");
}

// Recorded under the same kind as question(). The answer "close" stands for Esc: the record keeps
// the word, while the caller gets the empty string that WidgetPrompter gives.
QString ScriptedPrompter::choice(BoxIcon, const QString& caption, const QString& text, bool defaultYes) {
  QString a = take();
  if (a.isEmpty()) a = defaultYes ? QStringLiteral("yes") : QStringLiteral("no");
  entries_.push_back({QStringLiteral("question"), caption, text, a});
  return a == QLatin1String("close") ? QString() : a;
}

QString ScriptedPrompter::postAction(const QString& label) {
  QString a = take();
  // Without a scripted answer the document is abandoned, not left open; script "close" for a box
  // closed without a choice.
  if (a.isEmpty()) a = QStringLiteral("exit");
  entries_.push_back({QStringLiteral("post"), QStringLiteral("过帐提示"), label, a});
  return a == QLatin1String("close") ? QString() : a;
}

double ScriptedPrompter::inputNumber(const QString& prompt) {
  const QString a = take();
  entries_.push_back({QStringLiteral("input"), QStringLiteral("数据录入"), prompt, a});
  // The record keeps the answer as text. "12.5" returns 12.5, and text that is no number returns
  // 0.
  return a.toDouble();
}

QString ScriptedPrompter::openFileName(const QString& caption, const QString&, const QString&) {
  const QString a = take();
  entries_.push_back({QStringLiteral("open"), caption, {}, a});
  return a;
}

QString ScriptedPrompter::saveFileName(const QString& caption, const QString&, const QString&) {
  const QString a = take();
  entries_.push_back({QStringLiteral("save"), caption, {}, a});
  return a;
}

}  // namespace shell
