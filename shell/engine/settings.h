#pragma once
// The system settings: row 1 of `xtpz` copied into sys_config.

// Refills sys_config from the settings row, derives the display masks and sets
// the two earliest document dates. False (sys_config untouched) when the row
// is missing; database errors propagate as db::DbError.
bool load_settings();

// The settings that decide what a step may write to the books (`okflag`,
// negative stock KG10, 先进货后入库 `jhd_inflag`, 先销售后出库 `xsd_outflag`)
// read again from the settings row into sys_config: another workstation may
// have switched them since this one logged in. Every step that writes the
// books reads them under its header lock (lock_header does); a window reads
// them before it asks whether the books are opened. Database errors
// propagate as db::DbError.
void refresh_book_settings();
// refresh_book_settings(), then whether the books are opened (okflag).
bool books_opened();
