#include "passback/Module1.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PassbackClient"));
    // The window is never shown; the program ends when it is closed.
    QApplication::setQuitOnLastWindowClosed(false);
    passback::Module1 module;
    module.Main();
    QObject::connect(module.window(), &passback::frmPassbackClient::programEnd, &app,
                     &QCoreApplication::quit);
    return app.exec();
}
