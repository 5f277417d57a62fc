#include "stock/review/tlldsh.h"

#include <QPushButton>

#include "platform/db/values.h"
#include "platform/ui/buttonedit.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/engine/settings.h"
#include "shell/shared_state.h"
#include "stock/documents/stock_kinds.h"

Tlldsh::Tlldsh(QWidget* parent) : Tlld(stock::review_doc_specs(), parent) {
  setObjectName(QStringLiteral("Tlldsh"));
  for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn7}) b->hide();
}

bool Tlldsh::pending() const {
  return mode() == 2 && db::to_int64(header(QStringLiteral("draft"))) == 3 &&
         header(QStringLiteral("ifcheck")).toString().trimmed() == QLatin1String("f") &&
         !db::to_flag(header(QStringLiteral("hcbz"))) && kind_right();
}

void Tlldsh::after_load() {
  Tlld::after_load();
  setWindowTitle(QStringLiteral("待审核单据"));
}

// Yes posts the pending document and closes; a refusal keeps it open. A
// document posted meanwhile elsewhere is left as it is, and the list is read
// again.
bool Tlldsh::exit_window() {
  if (has_content() && pending()) {
    const std::optional<bool> save = ask_confirm_or_stay(shell::kSaveQuestion);
    if (!save) return false;  // closed without a choice: the document stays
    if (*save) {
      if (!books_opened()) {
        show_info(shell::kOkflagRefused);
        return false;
      }
      if (!save_check()) return false;
      stock::StockDocument d = on_screen();
      const stock::PendingPostResult posted = stock::post_pending_document(d, spec(), doc_id());
      if (!posted.ok && !posted.stale) {
        if (!posted.message.isEmpty()) show_info(posted.message);
        return false;
      }
      if (posted.stale && !posted.message.isEmpty()) show_info(posted.message);
      if (posted.stale)
        account_db().exec(QStringLiteral("delete from serial where update_flag=0 and employee=?"),
                          {QString::number(czy_id)});
    } else {
      account_db().exec(QStringLiteral("delete from serial where update_flag=0 and employee=?"),
                        {QString::number(czy_id)});
    }
  }
  return true;
}

// Never a new document: the frame's save is the posting above.
bool Tlldsh::save_data() { return false; }

void Tlldsh::on_close() {
  para1.clear();
  Tlld::on_close();
}
