#pragma once
// Opening a saved document in the window of its kind, from any list.
#include <QtGlobal>

#include <functional>

// Shows the window modally; returns when it closes.
using DocumentWindowShow = std::function<void()>;

// A subsystem registers the window that shows saved documents of a kind when
// its window exists, e.g.
//   register_document_window(4, [] { shell::window<Txsd>()->exec(); });
// Registering a kind again replaces the earlier entry.
void register_document_window(int kind, DocumentWindowShow show);
bool document_window_registered(int kind);
// Forgets every registration (tests).
void clear_document_windows();

// open_mode := mode and open_id := id, the kind's parameters (cur_djlx, para1)
// set, then its window shown modally. Mode 1 finishes a draft, 2 comes from a
// document query (red reversal allowed), 3 views from a ledger or report.
// A kind outside 1-31 and 40 shows nothing; a kind whose window is not
// registered shows a message and opens nothing.
void open_document(int kind, int mode, qint64 id);
