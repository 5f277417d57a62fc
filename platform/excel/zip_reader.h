#pragma once
// Reads members of a zip file (an .xlsx is one), with a cap on how much a
// member may unpack to, so that a crafted file cannot fill the memory.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>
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
  // The member as a stream read a piece at a time (see MemberStream); nullptr
  // when it is missing or damaged. One stream of a reader is open at a time.
  std::unique_ptr<class MemberStream> open(const QString& member, qint64 maxBytes) const;

 private:
  void* zip_ = nullptr;
};

// A member unpacked as it is read, so that a large part never sits whole in
// memory. Reading fails past maxBytes, whatever the zip says the member holds,
// and past maxSpan bytes since the last mark(): a reader that marks after
// each piece it takes (an XML token) then never holds a piece larger than that.
class MemberStream : public QIODevice {
 public:
  MemberStream(void* zip, qint64 maxBytes);
  ~MemberStream() override;
  bool isSequential() const override { return true; }
  void setMaxSpan(qint64 bytes) { maxSpan_ = bytes; }
  void mark() { mark_ = delivered_; }
  // Reading stopped at one of the caps.
  bool overrun() const { return overrun_; }
  // The member ended with a wrong checksum, or could not be unpacked.
  bool damaged() const { return damaged_; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  void* zip_;
  qint64 maxBytes_;
  qint64 maxSpan_ = -1;
  qint64 delivered_ = 0;
  qint64 mark_ = 0;
  bool open_ = true;
  bool overrun_ = false;
  bool damaged_ = false;
};

}  // namespace excel
