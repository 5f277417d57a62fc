#pragma once
// Lets tests end the process abruptly between two steps of an operation that
// must survive a crash: with TALLYRA_CRASH_AT naming the step, the process is
// killed there as a power cut or kill -9 would end it.
#include <QByteArray>
#include <QtGlobal>

#include <csignal>

namespace db {

inline void crash_point(const char* step) {
  static const QByteArray at = qgetenv("TALLYRA_CRASH_AT");
  if (!at.isEmpty() && at == step) std::raise(SIGKILL);
}

}  // namespace db
