#pragma once
// "系统配置": edits the settings row (`xtpz` id 1). Each control is named after
// its column.
#include <QDialog>
#include <QHash>

#include "platform/db/dataset.h"

class QPushButton;
class QTabWidget;

class Txtpz : public QDialog {
  Q_OBJECT
 public:
  explicit Txtpz(QWidget* parent = nullptr);

  // Refuses a missing or out-of-range number, naming the field and its range.
  bool save_check();
  // Writes the row, reloads the settings and the status bar.
  bool save_data();

  QTabWidget* PageControl1;
  QPushButton* BitBtn1;  // 确定
  QPushButton* BitBtn2;  // 取消

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void show_init();
  void okClick();
  void cancelClick();
  QWidget* control(const QString& column) const;
  QWidget* enterTarget(QWidget* from) const;
  // Focuses w on its own page, which is shown first.
  void focus_on_page(QWidget* w);

  db::Dataset* ds_;
  QHash<QString, QWidget*> controls_;  // by column
};
