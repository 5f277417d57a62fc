/*
 * Shows the update window and runs the event loop, whose exit code becomes that of the process.
 */
#include "tf_update.h"

#include <QApplication>

#include "platform/ui/translations.h"

int main(int argc, char** argv)
{
    ui::use_chinese_dates();
    QApplication app(argc, argv);
    ui::install_qt_translations();
    QApplication::setApplicationName(QStringLiteral("update"));
    QApplication::setApplicationDisplayName(QStringLiteral("在线升级"));
    TF_Update window;
    window.show();
    return app.exec();
}
