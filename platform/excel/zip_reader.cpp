#include "platform/excel/zip_reader.h"

#include <QFile>

#include <minizip/unzip.h>

namespace excel {

ZipReader::ZipReader(const QString& path) {
  zip_ = unzOpen64(QFile::encodeName(path).constData());
}

ZipReader::~ZipReader() {
  if (zip_) unzClose(static_cast<unzFile>(zip_));
}

QStringList ZipReader::members() const {
  QStringList out;
  if (!zip_) return out;
  auto z = static_cast<unzFile>(zip_);
  for (int rc = unzGoToFirstFile(z); rc == UNZ_OK; rc = unzGoToNextFile(z)) {
    char name[1024];
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(z, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK)
      out << QString::fromUtf8(name);
  }
  return out;
}

std::optional<QByteArray> ZipReader::read(const QString& member, qint64 maxBytes) const {
  if (!zip_) return std::nullopt;
  auto z = static_cast<unzFile>(zip_);
  if (unzLocateFile(z, member.toUtf8().constData(), 1) != UNZ_OK) return std::nullopt;
  unz_file_info64 info;
  if (unzGetCurrentFileInfo64(z, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return std::nullopt;
  if (static_cast<qint64>(info.uncompressed_size) > maxBytes) return std::nullopt;
  if (unzOpenCurrentFile(z) != UNZ_OK) return std::nullopt;
  QByteArray out;
  char buf[65536];
  int n;
  // The stated size is not trusted: reading stops at the cap whatever it said.
  while ((n = unzReadCurrentFile(z, buf, sizeof buf)) > 0) {
    if (out.size() + n > maxBytes) {
      unzCloseCurrentFile(z);
      return std::nullopt;
    }
    out.append(buf, n);
  }
  const bool crcOk = unzCloseCurrentFile(z) == UNZ_OK;
  if (n < 0 || !crcOk) return std::nullopt;
  return out;
}

}  // namespace excel
