#pragma once
// Every message, question, small input and file dialog goes through one
// replaceable prompter: the real one shows boxes, tests install a scripted one.
#include <QList>
#include <QString>
#include <QStringList>

namespace shell {

enum class BoxIcon { Information, Question, Warning, Critical };

class Prompter {
 public:
  virtual ~Prompter() = default;
  virtual void message(BoxIcon icon, const QString& caption, const QString& text) = 0;
  // Yes/No; defaultYes says which button Enter presses.
  virtual bool question(BoxIcon icon, const QString& caption, const QString& text,
                        bool defaultYes) = 0;
  // Yes/No that may also be closed without a choice (Esc, the close box):
  // "yes", "no", or empty for no choice.
  virtual QString choice(BoxIcon icon, const QString& caption, const QString& text, bool defaultYes) = 0;
  // The three-way prompt before a save: "bill", "draft" or "exit"; empty when
  // the box was closed without a choice.
  virtual QString postAction(const QString& label) = 0;
  // The number typed and confirmed, or 0.
  virtual double inputNumber(const QString& prompt) = 0;
  // An empty text when the user cancels.
  virtual QString openFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
  virtual QString saveFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
};

Prompter& prompter();
// Installs p (not owned); nullptr puts the real prompter back.
void set_prompter(Prompter* p);

// Shows real boxes and dialogs.
class WidgetPrompter : public Prompter {
 public:
  void message(BoxIcon icon, const QString& caption, const QString& text) override;
  bool question(BoxIcon icon, const QString& caption, const QString& text, bool defaultYes) override;
  QString choice(BoxIcon icon, const QString& caption, const QString& text, bool defaultYes) override;
  QString postAction(const QString& label) override;
  double inputNumber(const QString& prompt) override;
  QString openFileName(const QString& caption, const QString& dir, const QString& filter) override;
  QString saveFileName(const QString& caption, const QString& dir, const QString& filter) override;
};

// Records every prompt and answers from a script. With the script empty a
// question takes its default button, an input 0, a file dialog is cancelled.
class ScriptedPrompter : public Prompter {
 public:
  struct Entry {
    QString kind;  // "message", "question", "post", "input", "open", "save"
    QString caption;
    QString text;
    QString answer;
  };

  ScriptedPrompter();   // installs itself
  ~ScriptedPrompter() override;  // puts the previous prompter back

  // Queues answers: "yes"/"no" for questions (or "close": no choice, where a
  // question may be closed), "bill"/"draft"/"exit" (or "close": no choice),
  // a number for inputs, a path for file dialogs.
  ScriptedPrompter& answer(const QString& a);
  ScriptedPrompter& yes() { return answer(QStringLiteral("yes")); }
  ScriptedPrompter& no() { return answer(QStringLiteral("no")); }

  const QList<Entry>& entries() const { return entries_; }
  QStringList messages() const;  // texts of the message boxes, in order
  QString lastMessage() const;
  void clear();

  void message(BoxIcon icon, const QString& caption, const QString& text) override;
  bool question(BoxIcon icon, const QString& caption, const QString& text, bool defaultYes) override;
  QString choice(BoxIcon icon, const QString& caption, const QString& text, bool defaultYes) override;
  QString postAction(const QString& label) override;
  double inputNumber(const QString& prompt) override;
  QString openFileName(const QString& caption, const QString& dir, const QString& filter) override;
  QString saveFileName(const QString& caption, const QString& dir, const QString& filter) override;

 private:
  QString take();
  QList<Entry> entries_;
  QStringList script_;
  Prompter* previous_ = nullptr;
};

}  // namespace shell
