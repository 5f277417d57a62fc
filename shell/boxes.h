#pragma once
// The message, question and input boxes every window uses.
#include <QDialog>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

void show_info(const QString& text);
// The application's own plain message (caption: the application's name), as a
// few windows show instead of the information box; errors get the error icon.
void show_message(const QString& text, bool error = false);
bool ask_confirm(const QString& text);
bool ask_confirm_no(const QString& text);
// Yes (true) or No (false); closed without a choice (Esc, the close box): no
// answer, and the caller stays where it was.
std::optional<bool> ask_confirm_or_stay(const QString& text);
void ask_post_action(const QString& text, QString& choice);
double input_number(const QString& prompt);

// "过帐提示": the three-way choice before a document is saved.
class TfrmShowBox : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmShowBox(QWidget* parent = nullptr);
  QLabel* Label1;
  QPushButton* BitBtn1;  // 保存单据: result 1
  QPushButton* BitBtn2;  // 存入草稿: result 6
  QPushButton* BitBtn3;  // 废弃退出: result 7
};

// "数据录入": one amount.
class Tfrminputbox : public QDialog {
  Q_OBJECT
 public:
  explicit Tfrminputbox(QWidget* parent = nullptr);
  void setPrompt(const QString& prompt);
  double amount() const;
  QLabel* Label1;
  QLineEdit* dxEdit1;
  QPushButton* BitBtn1;  // 确定: result 1
  QPushButton* BitBtn2;  // 废弃退出: result 7

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
};
