#pragma once
// How each main-menu item that shows a window opens it: the shared form-open
// parameters it sets, its log line, and for reports the condition picker that
// comes first. Menu, toolbar, drop-down lists and navigation links all run an
// item through the main window, which runs its row here.
#include <QString>

namespace shell {

struct OpenItem {
  const char* item;              // menu item ("dxBarButton3")
  const char* window;            // class shown modally ("Tjhd")
  const char* djlx = nullptr;    // cur_djlx
  int mode = 0;                  // open_mode (0: left as it is)
  int submode = 0;               // open_submode (0: left as it is)
  const char* para1 = nullptr;   // fixed parameters (nullptr: left as it is)
  const char* para3 = nullptr;
  const char* para4 = nullptr;
  const char* log = nullptr;     // operation-log title
  const char* picker = nullptr;  // condition picker shown first
  int copy = 0;                  // picker results result1 … copied into para1 …
  bool query = false;            // the window reads its picker's results itself
};

// The row of a menu item, or nullptr.
const OpenItem* find_open_item(const QString& item);
// Every row, in menu order.
const OpenItem* open_items_begin();
const OpenItem* open_items_end();

// The row's window (and picker) are registered, so the row can run.
bool open_item_ready(const OpenItem& row);

// Runs a row: parameters, log line, the picker (a cancelled picker opens
// nothing), then the window. False when nothing was opened.
bool run_open_item(const OpenItem& row);

}  // namespace shell
