#pragma once
// GBK (code page 936) bytes: used only where bytes leave the program or where a
// rule is defined on GBK codes (password digests, pinyin initials, byte widths).
#include <QByteArray>
#include <QString>

namespace text {

// Characters with no GBK code become '?'.
QByteArray to_gbk(const QString& s);
QString from_gbk(const QByteArray& bytes);
// Text in a Windows code page by its number (936 GBK, 950 Big5, 1252 …), as
// older files keep it; bytes it cannot read become '?'. An unknown code page
// reads as 1252.
QString from_code_page(const QByteArray& bytes, int codePage);
// Width in GBK bytes: a Chinese character counts two.
int gbk_length(const QString& s);

}  // namespace text
