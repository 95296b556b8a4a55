// LogCollector's run in a process of its own, over a prepared program folder: the window's
// button, its question answered Yes, the PC's date fixed for the daily file names. The tests
// start it to store while another program stores, or to end it in the middle of a store.
// The progress list's lines go to the standard output, one a line, after the run.
//   collector_child <program folder> <yyyy-MM-ddThh:mm:ss>
// Exit code 0 after the run, 2 for wrong arguments, 3 when the window could not load.

#include "collector/CollectionRun.h"
#include "collector/frmTransferRecordsV10.h"
#include "platform/clock/Clock.h"
#include "tests/support/ScriptedPrompt.h"

#include <QApplication>
#include <QListWidget>

#include <cstdio>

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
    window.cmdReceive_Click();
    for (int i = 0; i < window.lstProcess->count(); ++i)
        std::printf("%s\n", window.lstProcess->item(i)->text().toUtf8().constData());
    std::fflush(stdout);
    platform::Clock::setInstance(nullptr);
    return 0;
}
