#include "shell/password.h"

#include <openssl/evp.h>

#include "platform/text/gbk.h"

bool password_encodable(const QString& password) {
  return text::from_gbk(text::to_gbk(password)) == password;
}

QString password_not_encodable_message() {
  return QStringLiteral("密码中有不能使用的字符，请重新输入。   ");
}

QString password_digest(const QString& password) {
  // The stored digests were made from the GBK bytes, so a Chinese password
  // must be digested from those bytes, not from UTF-8.
  const QByteArray bytes = text::to_gbk(password);
  if (text::from_gbk(bytes) != password) return QString();
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), md, &len, EVP_md5(),
                 nullptr) != 1)
    return QString();  // matches no stored digest
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(md), int(len)).toHex());
}
