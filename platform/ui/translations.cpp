/*
 * Sets Chinese dates through the environment before the application exists, then its texts and
 * default locale once it runs.
 */
#include "platform/ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {

void use_chinese_dates() {
  // The system locale is read from these once, when first asked.
  qputenv("LC_TIME", "zh_CN.UTF-8");
  // LC_ALL outranks LC_TIME, so a session that sets it would hide the line above.
  if (!qEnvironmentVariableIsEmpty("LC_ALL")) qputenv("LC_ALL", "zh_CN.UTF-8");
}

bool install_qt_translations() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  // Stays in force even when loading fails below.
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  auto* translator = new QTranslator(app);
  if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  return true;
}

}  // namespace ui
