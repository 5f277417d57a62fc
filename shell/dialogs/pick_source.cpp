/*
 * Maps a source kind to a picker window and a filter code, hands both over in shared variables,
 * and reads the choice back from them after the show call returns.
 */
#include "shell/dialogs/pick_source.h"

#include "shell/mainform.h"
#include "shell/shared_state.h"

namespace shell {

std::optional<SourceDoc> pick_source(SourceKind kind, const QString& dwbm) {
  struct Picker {
    const char* window;
    const char* kind;
  };
  Picker p{};
  switch (kind) {
    case SourceKind::PurchaseOrder: p = {"Tddyy", "1"}; break;
    case SourceKind::SalesOrder: p = {"Tddyy", "2"}; break;
    case SourceKind::PurchaseReceipt: p = {"Tdjyy", "1"}; break;
    case SourceKind::SalesBill: p = {"Tdjyy", "4"}; break;
    case SourceKind::ConsignmentDispatch: p = {"Twtfhyy", "28"}; break;
  }
  para1 = QString::fromLatin1(p.kind);
  para2 = dwbm;
  // Cleared first, so an answer left by an earlier dialog cannot pass for a choice here.
  result_flag = 0;
  if (!show_registered_window(QString::fromLatin1(p.window)) || result_flag == 0) return std::nullopt;
  return SourceDoc{open_id, result1};
}

}  // namespace shell
