/*
 * Starts the collector: loads one window for the application's directory, ends with exit code 1 if
 * loading fails, and otherwise runs until programEnd.
 */
#include "collector/frmTransferRecordsV10.h"

#include "platform/ui/WaitPainting.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const platform::ui::WaitPainting painting;
    QCoreApplication::setApplicationName(QStringLiteral("LogCollector"));
    collector::frmTransferRecordsV10 window(QCoreApplication::applicationDirPath());
    if (window.Form_Load() != collector::frmTransferRecordsV10::LoadResult::Loaded)
        return 1;
    // Queued, so a programEnd emitted during show() still quits once exec() runs the loop.
    QObject::connect(&window, &collector::frmTransferRecordsV10::programEnd, &app,
                     &QCoreApplication::quit, Qt::QueuedConnection);
    window.show();
    return app.exec();
}
