// Reading small workbooks that unpack to 480 MB, as the import does: one
// sheet of blank cells, one of shared strings. Each is read in a child
// process, whose peak resident memory is its own (goal: under 200 MB), and
// timed against unpacking the same part with minizip alone.
//
//   bench_workbook
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <cstdio>

#include <minizip/unzip.h>

#include "bench/support/run.h"
#include "platform/excel/workbook_reader.h"
#include "tests/support/xlsx_parts.h"

namespace {

constexpr int kMegabytes = 480;

int read_and_tell(const QString& path) {
  excel::WorkbookReader book;
  const auto s = book.read(path);
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  std::printf("%d %d %ld\n", int(s), book.rowCount(), use.ru_maxrss);
  return 0;
}

// The part unpacked to nowhere: what reading it costs at the least.
void unpack(const QString& path, const char* member) {
  unzFile z = unzOpen64(QFile::encodeName(path).constData());
  if (!z || unzLocateFile(z, member, 1) != UNZ_OK || unzOpenCurrentFile(z) != UNZ_OK) std::abort();
  static char buf[1 << 16];
  while (unzReadCurrentFile(z, buf, sizeof buf) > 0) {
  }
  unzCloseCurrentFile(z);
  unzClose(z);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc == 3 && QByteArray(argv[1]) == "--read") return read_and_tell(QString::fromLocal8Bit(argv[2]));
  QTemporaryDir dir;
  const char* statusNames[] = {"Ok", "CannotOpen", "NotAWorkbook", "TooLarge"};
  for (const char* kind : {"blank", "strings"}) {
    const QString path = dir.filePath(QStringLiteral("%1.xlsx").arg(QLatin1String(kind)));
    if (!test::write_oversized(path, QLatin1String(kind), kMegabytes)) return 1;
    const char* member = QByteArray(kind) == "blank" ? "xl/worksheets/sheet1.xml" : "xl/sharedStrings.xml";
    QByteArray told;
    double readMs = 0, rawMs = 0;
    bench::compare(
        1,
        [&] {
          QProcess child;
          child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--read"), path});
          if (!child.waitForFinished(-1) || child.exitCode() != 0) std::abort();
          told = child.readAllStandardOutput().trimmed();
        },
        [&] { unpack(path, member); }, readMs, rawMs);
    const QList<QByteArray> f = told.split(' ');
    bench::report(QStringLiteral("%1 (%2 KB, %3 MB unpacked)")
                      .arg(QLatin1String(kind))
                      .arg(QFileInfo(path).size() >> 10)
                      .arg(kMegabytes),
                  readMs, rawMs,
                  QStringLiteral("status %1, %2 rows, peak %3 MB (limit 200)")
                      .arg(QLatin1String(statusNames[f.value(0).toInt()]))
                      .arg(QString::fromLatin1(f.value(1)))
                      .arg(f.value(2).toLongLong() >> 10));
  }
  return 0;
}
