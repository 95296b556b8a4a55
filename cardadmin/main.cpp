#include "cardadmin/ProgramStart.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ProgramStart::nameApplication();
    ProgramStart start(QCoreApplication::applicationDirPath());
    QObject::connect(&start, &ProgramStart::ended, &app,
                     [](int exitCode) { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
    if (!start.begin())
        return 1;
    return app.exec();
}
