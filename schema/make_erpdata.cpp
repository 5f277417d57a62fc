// Build step: writes the template account set from the schema scripts.
#include <QCoreApplication>
#include <QTextStream>

#include "schema/schema.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    QTextStream(stderr) << "usage: make_erpdata OUTPUT\n";
    return 2;
  }
  QString error;
  if (!schema::build_template(QString::fromLocal8Bit(argv[1]), &error)) {
    QTextStream(stderr) << "make_erpdata: " << error << "\n";
    return 1;
  }
  return 0;
}
