#pragma once
// The opening balances typed before the books are opened: every partner's
// opening receivable and payable (Tqcysyf, "期初应收应付") and every cash or
// bank account's opening balance (Tqcxjyh, "期初现金银行"). An opening
// balance is a column of the master record; changing it moves the current
// balance beside it by the difference, so the current balance stays the
// opening plus what documents posted since. Both lists take typing only while
// okflag is off.
#include <QDialog>
#include <QHash>
#include <QList>
#include <QVector>

#include <optional>

#include "platform/db/chunkedmodel.h"
#include "shell/engine/master_uses.h"
#include "shell/engine/openings.h"

class QPushButton;
class QRadioButton;
namespace ui {
class Grid;
}

namespace payments {

// An opening column and the current one it moves.
struct OpeningPair {
  const char* opening;  // qcys
  const char* current;  // qmys
  const char* caption;
};

struct OpeningSpec {
  const char* window;   // object name
  const char* title;
  const char* table;    // wldwbm, xjyhbm
  const char* key;      // dwbm, bm
  const char* list;     // the grid's statement, by key
  QVector<const char*> shown;      // read-only columns after the key, with
  QVector<const char*> captions;   // the key's caption first, then these
  QVector<OpeningPair> pairs;
  QVector<const char*> after;      // read-only columns after the pairs
  QVector<const char*> after_captions;
  const char* print_key;
  bool filters;                    // 全部 / 金额为0 / 金额不为0
  shell::CodeKind record;          // what a key names
};

const OpeningSpec& partner_openings();  // Tqcysyf
const OpeningSpec& account_openings();  // Tqcxjyh

// One changed opening: the record's key, which pair, and the new value.
struct OpeningChange {
  QString key;
  int pair = 0;
  double value = 0;
};

// Writes the changes in one transaction under the table's lock: each record is
// read again there, its opening set and its current balance moved by the
// difference from the opening as stored. Only while the books are in their
// opening state (shell::lock_openings: another workstation may have opened
// them) and with values every save would write (shell::check_written):
// otherwise the refusal's message, nothing written; empty when written.
// Throws db::DbError; nothing is written then.
QString write_openings(const OpeningSpec& spec, const QList<OpeningChange>& changes);
using shell::kBooksOpened;

class OpeningView;

// The list is read a chunk at a time as it scrolls (every partner may be
// listed); what is typed is held beside it by the record's key until saved.
class OpeningBalanceList : public QDialog {
  Q_OBJECT
 public:
  OpeningBalanceList(const OpeningSpec& spec, QWidget* parent);

  ui::Grid* dxDBGrid1;
  db::ChunkedModel* ADOQuery1;  // the records, as stored
  QPushButton* BitBtn1;   // 打印预览
  QPushButton* BitBtn2;   // 保存退出
  QRadioButton* RadioButton1 = nullptr;  // 全部
  QRadioButton* RadioButton2 = nullptr;  // 金额为0
  QRadioButton* RadioButton3 = nullptr;  // 金额不为0

  void FormShow();
  // Typing an opening of the record with this key (rounded to 2 decimals);
  // false when the list takes no typing now or the text is no number within
  // ±10^12.
  bool type_opening(const QString& key, int pair, const QString& text);
  // The record's opening as the list shows it (typed or stored).
  double opening(const QString& key, int pair);
  // The changes typed, whether the filter shows their rows or not.
  QList<OpeningChange> changes() const;
  // "保存退出": writes the changes, then closes; a failure is shown and the
  // window stays open with nothing written.
  bool save_data();
  // 0 全部, 1 金额为0, 2 金额不为0.
  void set_filter(int which);
  int filter() const { return which_; }
  // The rows shown (those loaded so far).
  int visible_rows() const;
  void print_list();
  bool may_edit() const;
  // Whether openings with these values pass the filter in force.
  bool passes(const QVector<double>& openings) const;

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  friend class OpeningView;
  struct Typed {
    QVector<double> shown;  // as stored when first typed
    QVector<double> now;
  };
  void reload();
  void read_totals();
  void footers();
  // The record's openings as stored; none for an unknown key.
  std::optional<QVector<double>> stored(const QString& key) const;
  const OpeningSpec& spec_;
  OpeningView* view_;
  QHash<QString, Typed> typed_;  // by key
  int which_ = 0;
  double base_count_ = 0;
  QVector<double> base_total_;
};

}  // namespace payments

class Tqcysyf : public payments::OpeningBalanceList {
  Q_OBJECT
 public:
  explicit Tqcysyf(QWidget* parent = nullptr);
};

class Tqcxjyh : public payments::OpeningBalanceList {
  Q_OBJECT
 public:
  explicit Tqcxjyh(QWidget* parent = nullptr);
};
