#pragma once
// The system settings: row 1 of `xtpz` copied into sys_config.

// Refills sys_config from the settings row, derives the display masks and sets
// the two earliest document dates. False (sys_config untouched) when the row
// is missing; database errors propagate as db::DbError.
bool load_settings();
