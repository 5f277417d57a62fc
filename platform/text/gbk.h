#pragma once
// GBK (code page 936) bytes: used only where bytes leave the program or where a
// rule is defined on GBK codes (password digests, pinyin initials, byte widths).
#include <QByteArray>
#include <QString>

namespace text {

// Characters with no GBK code become '?'.
QByteArray to_gbk(const QString& s);
QString from_gbk(const QByteArray& bytes);
// Width in GBK bytes: a Chinese character counts two.
int gbk_length(const QString& s);

}  // namespace text
