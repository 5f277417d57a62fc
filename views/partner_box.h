#pragma once
// The partner box of the receivables lists: a read-only box whose button
// shows the partner picker, and the label "全部单位" that puts every partner
// back. The window is told of each change through `changed`.
#include <QString>
#include <QWidget>

#include <functional>

class QToolButton;

namespace ui {
class ButtonEdit;
}

namespace views {

class PartnerBox : public QWidget {
  Q_OBJECT
 public:
  explicit PartnerBox(QWidget* parent);

  QToolButton* Label1;  // 全部单位
  ui::ButtonEdit* Edit1;

  std::function<void()> changed;

  const QString& code() const { return code_; }
  // Code and name chosen (an empty code: every partner), then `changed`.
  void set_partner(const QString& code, const QString& name);
  // Back to every partner without telling the window (each showing starts there).
  void reset();
  // The box's button: the partner picker, its choice taken when there is one.
  void choose();

 private:
  QString code_;
};

// 往来明细 and 往来对帐 of a partner's row: the period picker Txzrq1, and when
// it is confirmed the partner ledger of that period and view in mode "mx"
// or "dz". False when the picker was cancelled.
bool show_partner_ledger(const QString& dwbm, const QString& mode);

}  // namespace views
