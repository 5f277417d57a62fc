/*
 * Unpacks zip members through minizip, either whole into a byte array or piece by piece through a
 * QIODevice. A minizip handle holds one current member and one position in it, and ZipReader
 * shares that handle with the stream it hands out. So a stream must be destroyed before its
 * reader, and another member must not be looked up while a stream is still reading. Both ways
 * count the bytes that really come out against the cap.
 */
#include "platform/excel/zip_reader.h"

#include <QFile>

#include <minizip/unzip.h>

#include <algorithm>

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
  // The 1 asks minizip for a case-sensitive name match.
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
  // minizip compares the checksum when a member read to its end is closed, so the close result
  // decides whether the bytes are good.
  const bool crcOk = unzCloseCurrentFile(z) == UNZ_OK;
  if (n < 0 || !crcOk) return std::nullopt;
  return out;
}

std::unique_ptr<MemberStream> ZipReader::open(const QString& member, qint64 maxBytes) const {
  if (!zip_) return nullptr;
  auto z = static_cast<unzFile>(zip_);
  if (unzLocateFile(z, member.toUtf8().constData(), 1) != UNZ_OK) return nullptr;
  if (unzOpenCurrentFile(z) != UNZ_OK) return nullptr;
  auto s = std::make_unique<MemberStream>(zip_, maxBytes);
  // Unbuffered keeps QIODevice from reading ahead, which would push delivered_ past what the
  // caller has taken and upset the span count.
  s->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  return s;
}

MemberStream::MemberStream(void* zip, qint64 maxBytes) : zip_(zip), maxBytes_(maxBytes) {}

MemberStream::~MemberStream() {
  if (open_) unzCloseCurrentFile(static_cast<unzFile>(zip_));
}

qint64 MemberStream::readData(char* data, qint64 maxSize) {
  if (!open_ || overrun_) return -1;
  if (maxSize <= 0) return 0;
  // The reader has taken no piece in maxSpan bytes: it would go on holding.
  const qint64 spanLeft = maxSpan_ < 0 ? maxBytes_ + 1 : mark_ + maxSpan_ - delivered_;
  // With maxSpan_ 100 and mark_ 250, reading fails once delivered_ is 350; a mark() at 300 would
  // leave 50 more.
  if (spanLeft <= 0) {
    overrun_ = true;
    return -1;
  }
  // One byte past the cap is asked for, so that a member ending right at it
  // is told apart from one that goes on.
  const qint64 want = std::min({maxSize, qint64(1) << 16, spanLeft, maxBytes_ + 1 - delivered_});
  const int n = unzReadCurrentFile(static_cast<unzFile>(zip_), data, static_cast<unsigned>(want));
  if (n < 0) {
    damaged_ = true;
    return -1;
  }
  // The checksum is known only here, after the bytes were handed out, so a caller has to ask
  // damaged() once the stream ends. Clearing open_ keeps the destructor from closing the member
  // twice.
  if (n == 0) {
    open_ = false;
    if (unzCloseCurrentFile(static_cast<unzFile>(zip_)) != UNZ_OK) damaged_ = true;
    return -1;
  }
  delivered_ += n;
  if (delivered_ > maxBytes_) {
    overrun_ = true;
    return -1;
  }
  return n;
}

}  // namespace excel
