/*
 * Hands control to one start object, then runs the event loop until that object ends.
 */
#include "cardadmin/ProgramStart.h"

#include "platform/ui/WaitPainting.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const platform::ui::WaitPainting painting;
    ProgramStart::nameApplication();
    ProgramStart start(QCoreApplication::applicationDirPath());
    // Queued, because an exit() called during begin(), before exec() runs, would be lost.
    QObject::connect(&start, &ProgramStart::ended, &app,
                     [](int exitCode) { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
    if (!start.begin())
        return 1;
    return app.exec();
}
