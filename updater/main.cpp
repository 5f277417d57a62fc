#include "tf_update.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("update"));
    QApplication::setApplicationDisplayName(QStringLiteral("在线升级"));
    TF_Update window;
    window.show();
    return app.exec();
}
