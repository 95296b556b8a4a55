// LogCollector's run in a process of its own, over a prepared program folder, as the program
// runs it: the window shown, its one button pressed with the question answered Yes, the program
// ending when the window says so; the PC's date fixed for the daily file names. The tests start
// it to store while another program stores, to end it in the middle of a store, or to see
// whether it ends by itself.
//   collector_child <program folder> <yyyy-MM-ddThh:mm:ss>
// Once the run is over it writes the list's lines and "RUN OVER" to its output; a line
// "close" on its input then closes the window as the operator would ("CLOSED BY OPERATOR"),
// unless the program was told to end before ("ENDED ALREADY").
// Exit code 0 when the program ended, 2 for wrong arguments, 3 when the window could not load.

#include "collector/CollectionRun.h"
#include "collector/frmTransferRecordsV10.h"
#include "platform/clock/Clock.h"
#include "platform/ui/WaitPainting.h"
#include "tests/support/ScriptedPrompt.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

// The date stands still; waits run on the system's time.
class FixedDateClock : public platform::Clock {
public:
    explicit FixedDateClock(const QDateTime &now) : m_now(now) {}
    QDateTime now() const override { return m_now; }

private:
    QDateTime m_now;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const platform::ui::WaitPainting painting;
    if (argc != 3)
        return 2;
    const QDateTime now = QDateTime::fromString(QString::fromLocal8Bit(argv[2]), Qt::ISODate);
    if (!now.isValid())
        return 2;
    FixedDateClock clock(now);
    platform::Clock::setInstance(&clock);
    testsupport::ScriptedPrompt prompt;
    collector::frmTransferRecordsV10 window(QString::fromLocal8Bit(argv[1]));
    if (window.Form_Load() != collector::frmTransferRecordsV10::LoadResult::Loaded)
        return 3;
    window.setRunTuning([](collector::CollectionRun &run) {
        run.setPauseMs(0);
        // The fake reader lives in the test's process and sends when that process lets it.
        reader::OfflineDownloadLimits limits;
        limits.silenceMs = 10000;
        run.setLimits(limits);
    });
    // As the program's own start wires it.
    QObject::connect(&window, &collector::frmTransferRecordsV10::programEnd, &app,
                     &QCoreApplication::quit, Qt::QueuedConnection);
    bool ended = false;
    QObject::connect(&window, &collector::frmTransferRecordsV10::programEnd, &app, [&ended] { ended = true; });
    window.show();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &window, [&window, &input, &ended] {
        char text[64] = {};
        const ssize_t got = ::read(STDIN_FILENO, text, sizeof text - 1);
        if (got <= 0) {
            input.setEnabled(false);
            return;
        }
        if (!QByteArray(text, int(got)).startsWith("close"))
            return;
        if (ended) {
            std::fputs("ENDED ALREADY\n", stdout);
            std::fflush(stdout);
        } else {
            std::fputs("CLOSED BY OPERATOR\n", stdout);
            std::fflush(stdout);
            window.close();
        }
    });
    QTimer::singleShot(0, &window, [&window] {
        window.cmdReceive->click();
        for (int i = 0; i < window.lstProcess->count(); ++i)
            std::fprintf(stdout, "%s\n", window.lstProcess->item(i)->text().toUtf8().constData());
        std::fputs("RUN OVER\n", stdout);
        std::fflush(stdout);
    });
    const int code = app.exec();
    platform::Clock::setInstance(nullptr);
    return code;
}
