#pragma once
// A document header as data: each kind lists its header fields in the order
// they stand (three to a row) and Enter walks them; the frame builds and
// places the boxes. The frame's own boxes (date, number, memo) keep their
// object names; the others take the row's.
#include "shell/frame/picker_field.h"

namespace shell {

enum class HeaderBox {
  Picker,     // a master picker field (PickerField) storing `column`
  Date,       // a date box of the member's (ui::DateEdit)
  Number,     // an amount box of the member's (ui::NumberEdit)
  EntryDate,  // the frame's 录入日期 rq
  DocNumber,  // the frame's 编号 djbh
  Memo,       // the frame's 说明 zy
};

struct HeaderRow {
  HeaderBox box;
  const char* name = nullptr;    // object name of the box
  const char* label = nullptr;   // the label beside it
  const char* column = nullptr;  // the header column it shows
  PickerUse use;                 // pickers: what is looked up and picked
  // Number boxes: places accepted, places shown, a negative allowed.
  int decimals = 4;
  int shown_decimals = 4;
  bool negative = false;
  // The document is not saved without it (the label says 必填).
  bool required = false;
  // Shown in the cell of the row before, which never shows with it.
  bool shares_cell = false;
};

HeaderRow picker_row(const char* name, const char* label, const char* column, const char* kind, const char* picker,
                     PickerSlot slot = PickerSlot::Result);
// The master pickers every kind names alike.
HeaderRow partner_row(const char* name, const char* label);                           // dwbm
HeaderRow warehouse_row(const char* name, const char* label, const char* column = "ckbm");
HeaderRow dept_row(const char* name, const char* label);                              // bmbm
HeaderRow handler_row(const char* name, const char* label = "经手人");                // jsr
HeaderRow account_row(const char* name, const char* label, const char* column = "xjyhbm");
HeaderRow project_row(const char* name, const char* label = "项目");                  // project_bm
// The frame's own boxes.
HeaderRow entry_date_row(const char* label = "录入日期");
HeaderRow number_row(const char* label = "编号");
HeaderRow memo_row(const char* label = "说明");
// A member's boxes.
HeaderRow date_row(const char* name, const char* label, const char* column);
HeaderRow amount_row(const char* name, const char* label, const char* column, int decimals, int shown_decimals,
                     bool negative = false);
// The same row, required / in the cell of the row before.
HeaderRow required(HeaderRow row);
HeaderRow in_shared_cell(HeaderRow row);

}  // namespace shell
