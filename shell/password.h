#pragma once
// Operator passwords are kept as the MD5 digest of their GBK bytes, written as
// 32 lower-case hexadecimal digits; no password is the digest of the empty text.
#include <QString>

QString password_digest(const QString& password);
