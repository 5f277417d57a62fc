/*
 * Builds the descriptions of a document's header fields; nothing is created on screen or read from
 * the database. The rows that open a picker all go through picker_row, which fills in the lookup,
 * while the others set their box kind directly. Members a function does not name keep the defaults
 * of HeaderRow. required and in_shared_cell then adjust a finished row.
 */
#include "shell/frame/header_row.h"

namespace shell {

HeaderRow picker_row(const char* name, const char* label, const char* column, const char* kind, const char* picker,
                     PickerSlot slot) {
  // Designated initializers must follow the order in which HeaderRow declares its members.
  return {.box = HeaderBox::Picker,
          .name = name,
          .label = label,
          .column = column,
          .use = {QString::fromLatin1(kind), QString::fromLatin1(picker), slot}};
}

HeaderRow partner_row(const char* name, const char* label) {
  return picker_row(name, label, "dwbm", "wldw", "Twldwbmcx", PickerSlot::Partner);
}

// The column comes from the caller, so one header can hold two warehouses in different columns.
HeaderRow warehouse_row(const char* name, const char* label, const char* column) {
  return picker_row(name, label, column, "ckbm", "Tckbmcx", PickerSlot::Warehouse);
}

// No slot is passed, so the default argument of picker_row applies.
HeaderRow dept_row(const char* name, const char* label) { return picker_row(name, label, "bmbm", "bmbm", "Tbmbmcx"); }

HeaderRow handler_row(const char* name, const char* label) { return picker_row(name, label, "jsr", "ygbm", "Tygbmcx"); }

HeaderRow account_row(const char* name, const char* label, const char* column) {
  return picker_row(name, label, column, "xjyhbm", "Txjyhbmcx");
}

HeaderRow project_row(const char* name, const char* label) {
  return picker_row(name, label, "project_bm", "project", "Tprojectcx");
}

HeaderRow entry_date_row(const char* label) {
  return {.box = HeaderBox::EntryDate, .name = "DBDateTimeEditEh1", .label = label, .column = "rq"};
}

HeaderRow number_row(const char* label) {
  return {.box = HeaderBox::DocNumber, .name = "dxDBEdit3", .label = label, .column = "djbh"};
}

HeaderRow memo_row(const char* label) {
  return {.box = HeaderBox::Memo, .name = "dxDBEdit2", .label = label, .column = "zy"};
}

HeaderRow date_row(const char* name, const char* label, const char* column) {
  return {.box = HeaderBox::Date, .name = name, .label = label, .column = column};
}

HeaderRow amount_row(const char* name, const char* label, const char* column, int decimals, int shown_decimals,
                     bool negative) {
  return {.box = HeaderBox::Number,
          .name = name,
          .label = label,
          .column = column,
          .decimals = decimals,
          .shown_decimals = shown_decimals,
          .negative = negative};
}

// Works on a copy and returns it, so it nests with in_shared_cell in either order and both marks
// are kept.
HeaderRow required(HeaderRow row) {
  row.required = true;
  return row;
}

HeaderRow in_shared_cell(HeaderRow row) {
  row.shares_cell = true;
  return row;
}

}  // namespace shell
