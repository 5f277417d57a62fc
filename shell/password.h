#pragma once
// Operator passwords are kept as the MD5 digest of their GBK bytes, written as
// 32 lower-case hexadecimal digits; no password is the digest of the empty text.
#include <QString>

// A character GBK cannot encode would be digested as "?", so that two typed
// passwords shared one digest: such a password is refused where it is set.
bool password_encodable(const QString& password);
// What a window shows when it refuses such a password.
QString password_not_encodable_message();

// The digest; empty (matching no stored digest) for a password that is not
// encodable.
QString password_digest(const QString& password);
