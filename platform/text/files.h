#pragma once
// What the user reads when a file the program writes (a workbook, a PDF, an
// export) cannot be written: one wording for every such message.
#include <QString>

namespace text {

// Why `file` cannot be written, found from the file system after the
// failure: its folder missing or shut to writing, the file itself read-only,
// else a failure while writing.
QString write_failure(const QString& file);

// The message for a file that was not written, with its reason:
// "不能写入 <file>：<reason>".
QString cannot_write(const QString& file, const QString& reason);

}  // namespace text
