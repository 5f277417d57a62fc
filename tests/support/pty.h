#pragma once
// A pseudo-terminal standing in for a serial or parallel port: the code under
// test writes to the slave's path, the test reads what arrived at the master.
#include <QByteArray>
#include <QString>

namespace test {

class PseudoTerminal {
 public:
  PseudoTerminal();  // raw mode, so bytes arrive as written
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;
  bool ok() const { return master_ >= 0; }
  const QString& path() const { return path_; }
  // Reads until `count` bytes have arrived (or 10 s without a byte, so a
  // fault cannot hang the test).
  QByteArray read(int count);
  // Writes a marker through the slave and reads up to it: everything that
  // arrived before the marker, the marker removed. The way to show that
  // nothing was written, without waiting for it.
  QByteArray drain();

 private:
  QByteArray chunk();
  int master_ = -1;
  int slave_ = -1;  // held open so the terminal never hangs up between writers
  QString path_;
};

}  // namespace test
