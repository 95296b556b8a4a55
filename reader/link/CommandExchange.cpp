#include "reader/link/CommandExchange.h"

#include "platform/clock/Clock.h"
#include "reader/link/EventPace.h"

#include <QAbstractEventDispatcher>

namespace reader {

namespace {

ExchangeOutcome unreadable(const ExchangeRow &row, qint16 device)
{
    ExchangeOutcome outcome;
    outcome.kind = ExchangeOutcome::Unreadable;
    outcome.reply = ReplyFrame::locate(QByteArray(), row.location, row.letters, device);
    return outcome;
}

// Lets pending events run and drops what waits until a pass finds neither: the time it takes
// follows what is waiting, and the row's pass count only bounds it. On a transport read
// straight from the system, until the window's events are due again, what the system holds
// for it is read in without a pass instead, unless the purge that follows discards it.
void drain(Transport &transport, const ExchangeRow &row)
{
    if (!transport.canTakeIn() || EventPace::due()) {
        QAbstractEventDispatcher *events = QAbstractEventDispatcher::instance();
        for (int pass = 0; pass < row.drainPasses; ++pass) {
            bool dropped = false;
            if (row.drainKind == DrainKind::ReadEachPass) {
                const std::optional<QByteArray> stale = transport.takeAll();
                dropped = stale && !stale->isEmpty();
            }
            const bool ran = events && events->processEvents(QEventLoop::AllEvents);
            if (!dropped && !ran)
                break;
        }
        EventPace::ran();
    } else if (!transport.purgeDropsInput()) {
        transport.takeIn(0);
    }
    // Stale input is dropped on every transport, so a late reply never answers this request.
    // A transport that cannot be read fails the exchange's own wait (bytesWaiting) next.
    (void)transport.takeAll();
}

} // namespace

ExchangeOutcome CommandExchange(Transport &transport, const ExchangeRow &row, qint16 device,
                                const QByteArray &frame)
{
    drain(transport, row);
    if (row.extraRead != ExtraRead::None) {
        const bool readable = transport.takeAll().has_value();
        if (!readable && row.extraRead == ExtraRead::PortCheck)
            return unreadable(row, device);
    }
    transport.purge();

    // "%" + letters + three digits, then the payload.
    bool numbered = false;
    const int named = row.payloadNamesNewId ? frame.mid(6, 3).toInt(&numbered) : -1;
    const qint16 newDevice = numbered ? qint16(named) : qint16(-1);
    const platform::Clock &clock = platform::Clock::instance();
    const qint64 deadline = clock.monotonicMs() + qint64(row.timeoutSeconds) * 1000;
    // A failed send is not reported: the wait runs into the deadline (the command's time-out
    // result, which the window shows).
    (void)transport.send(frame);

    for (;;) {
        const qint64 waiting = transport.bytesWaiting();
        if (waiting < 0)
            return unreadable(row, device);
        if (waiting >= row.awaitedBytes) {
            const std::optional<QByteArray> text = transport.takeAll();
            if (!text)
                return unreadable(row, device);
            ExchangeOutcome outcome;
            outcome.reply =
                ReplyFrame::locate(*text, row.location, row.letters, device, newDevice);
            if (outcome.reply) {
                outcome.kind = ExchangeOutcome::Replied;
                return outcome;
            }
            // Another reader's reply: not ours, keep waiting for the addressed one.
        }
        const qint64 now = clock.monotonicMs();
        const bool over = row.comparison == Comparison::Strict ? now >= deadline : now > deadline;
        if (over)
            break;
        transport.waitForInput(row.comparison == Comparison::Strict ? deadline : deadline + 1);
    }
    ExchangeOutcome outcome;
    outcome.kind = ExchangeOutcome::TimedOut;
    return outcome;
}

} // namespace reader
