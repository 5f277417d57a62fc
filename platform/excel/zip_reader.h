#pragma once
// Reads members of a zip file (an .xlsx is one), with a cap on how much a
// member may unpack to, so that a crafted file cannot fill the memory.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace excel {

class ZipReader {
 public:
  explicit ZipReader(const QString& path);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  bool isOpen() const { return zip_ != nullptr; }
  QStringList members() const;
  // The member's bytes; nullopt when it is missing, damaged or would unpack
  // to more than maxBytes.
  std::optional<QByteArray> read(const QString& member, qint64 maxBytes = 256LL << 20) const;

 private:
  void* zip_ = nullptr;
};

}  // namespace excel
