#include "shell/opener.h"

#include <QHash>

#include "platform/db/connection.h"
#include "shell/boxes.h"
#include "shell/dm1.h"
#include "shell/engine/doc_rows.h"
#include "shell/engine/documents.h"
#include "shell/shared_state.h"

namespace {

QHash<int, DocumentWindowShow>& windows() {
  static QHash<int, DocumentWindowShow> w;
  return w;
}

// The parameters a document window reads besides open_mode and open_id.
void set_kind_parameters(int kind) {
  const QString k = QString::number(kind);
  switch (kind) {
    case 1:
      cur_djlx = k;
      break;
    case 4:
      para1 = k;
      cur_djlx = k;
      break;
    case 2: case 3: case 6: case 16: case 23:
      break;
    default:  // 5, 7, 8, 9-15, 17-22, 24-31, 40: the window serves several kinds
      para1 = k;
      break;
  }
}

}  // namespace

void register_document_window(int kind, DocumentWindowShow show) {
  windows().insert(kind, std::move(show));
}

bool document_window_registered(int kind) { return windows().contains(kind); }

void clear_document_windows() { windows().clear(); }

void open_document(int kind, int mode, qint64 id) {
  open_mode = mode;
  open_id = id;
  if (!shell::find_doc_kind(kind)) return;
  const auto it = windows().constFind(kind);
  if (it == windows().constEnd() || !*it) {
    show_info(QStringLiteral("此类单据的窗口尚未提供，不能打开。   "));
    return;
  }
  // A document another workstation removed meanwhile (clearing, clean-up)
  // opens no window. (No account set open: nothing to read it from.)
  if (account_db().isOpen()) {
    if (const QString gone = shell::document_gone(id); !gone.isEmpty()) {
      show_info(gone);
      return;
    }
  }
  set_kind_parameters(kind);
  // A copy: the window may register further kinds while it is shown.
  const DocumentWindowShow show = *it;
  show();
}
