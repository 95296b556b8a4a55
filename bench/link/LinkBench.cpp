// Figures of the reader link against the fake reader line on a thread of its own, as a reader
// on the wire answers: the mean time of one door-relay command answered at once, over TCP and
// over the pseudo-terminal, the same with the line served on the link's own thread (each wait
// then runs the event loop), and the processor time a five-second wait on a silent reader
// costs.

#include "reader/link/CommandExchange.h"
#include "reader/link/CommandRows.h"
#include "reader/link/EventPace.h"
#include "reader/link/LinkSettings.h"
#include "reader/link/LinkView.h"
#include "reader/link/ReaderCommands.h"
#include "reader/link/ReaderLink.h"
#include "tests/support/fake/FakeReader.h"
#include "tests/support/fake/FakeReaderThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

class BenchSettings : public reader::LinkSettings {
public:
    bool serialSelected() const override { return true; }
    int comPortIndex() const override { return 0; }
    int baudIndex() const override { return 3; }
    int parityIndex() const override { return 0; }
    QString ipText() const override { return QStringLiteral("127.0.0.1"); }
    QString tcpPortText() const override { return QString(); }
    QString deviceNumberText() const override { return QStringLiteral("1"); }
};

class QuietView : public reader::LinkView {
public:
    void showPortState(qint16) override {}
    void showDeviceClock(const QString &) override {}
};

double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

template <class Command>
void meanTime(const char *label, int rounds, Command command)
{
    int acknowledged = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        acknowledged += command() == 1 ? 1 : 0;
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("%-34s %8.3f ms mean over %d (%d acknowledged)\n", label, ms / rounds, rounds,
                acknowledged);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    testsupport::FakeReaderThread line;
    if (!folder.isValid() || !line.listen() || !line.linkComPort(folder.path(), 1)) {
        std::fprintf(stderr, "fake reader line not available\n");
        return 1;
    }
    BenchSettings settings;
    QuietView view;
    reader::ReaderLink link(folder.path(), settings, view);
    reader::ReaderCommands commands(link);
    // Whether both opened is checked next.
    (void)link.OpenSerialPort();
    link.ConnectTcp(QStringLiteral("127.0.0.1"), qint16(line.tcpPort()));
    if (!link.isSerialOpen() || !link.isSocketConnected()) {
        std::fprintf(stderr, "link did not open\n");
        return 1;
    }

    const int rounds = argc > 1 ? std::atoi(argv[1]) : 2000;
    meanTime("DT over TCP", rounds, [&] { return commands.TriggerRelayTcp(1); });
    meanTime("DT over the pseudo-terminal", rounds, [&] { return commands.TriggerRelaySerial(1); });
    {
        // A line served here counts as this thread's own: every wait runs the event loop.
        const reader::EventPace::ServedLine servedHere(&app);
        meanTime("DT over TCP, event loop", rounds, [&] { return commands.TriggerRelayTcp(1); });
        meanTime("DT over the terminal, event loop", rounds,
                 [&] { return commands.TriggerRelaySerial(1); });
    }

    // One exchange on the DT row stretched to five seconds, the reader silent.
    line.call([](testsupport::FakeReader &fake) {
        fake.setFault("DT", testsupport::FakeFault::silence());
    });
    reader::CommandRow<int> silent = reader::rows::TriggerRelay.tcp;
    silent.exchange.timeoutSeconds = 5;
    const double cpuBefore = cpuMs();
    QElapsedTimer wall;
    wall.start();
    const int result = reader::RunCommand(link.tcp(), silent, 1);
    const double wallMs = wall.nsecsElapsed() / 1e6;
    const double cpu = cpuMs() - cpuBefore;
    std::printf("%-34s %8.1f ms processor time in %.0f ms (%.2f%%), result %d\n",
                "5 s wait on a silent reader", cpu, wallMs, 100.0 * cpu / wallMs, result);
    return 0;
}
