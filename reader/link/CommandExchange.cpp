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
// for it is read in without a pass instead, unless the purge that follows discards it, or
// nothing can be owed (quiet: the last replies came whole, nothing stale before them). True
// when stale input was dropped.
bool drain(Transport &transport, const ExchangeRow &row, bool quiet)
{
    bool stale = false;
    if (!transport.canTakeIn() || EventPace::due()) {
        QAbstractEventDispatcher *events = QAbstractEventDispatcher::instance();
        for (int pass = 0; pass < row.drainPasses; ++pass) {
            bool dropped = false;
            if (row.drainKind == DrainKind::ReadEachPass) {
                const std::optional<QByteArray> old = transport.takeAll();
                dropped = old && !old->isEmpty();
            }
            stale = stale || dropped;
            const bool ran = events && events->processEvents(QEventLoop::AllEvents);
            if (!dropped && !ran)
                break;
        }
        EventPace::ran();
    } else if (!quiet && !transport.purgeDropsInput()) {
        transport.takeIn(0);
    }
    // Stale input is dropped on every transport, so a late reply never answers this request.
    const std::optional<QByteArray> old = transport.takeAll();
    return stale || (old && !old->isEmpty());
}

// A reply that ends the text read as a frame ends: nothing more of it is on its way.
bool endsWhole(const QByteArray &text)
{
    return text.endsWith("**\r");
}

} // namespace

ExchangeOutcome CommandExchange(Transport &transport, const ExchangeRow &row, qint16 device,
                                const QByteArray &frame)
{
    // Nothing is owed after two whole replies in a row with nothing stale before them: the
    // drain and the purge then need not ask the system (a frame costs a send, a wait and a read).
    const int quietBefore = transport.quietReplies();
    const bool quiet = quietBefore >= 2;
    bool stale = drain(transport, row, quiet);
    if (row.extraRead != ExtraRead::None) {
        const std::optional<QByteArray> extra = transport.takeAll();
        if (!extra && row.extraRead == ExtraRead::PortCheck)
            return unreadable(row, device);
        stale = stale || (extra && !extra->isEmpty());
    }
    if (!quiet)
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
                transport.setQuietReplies(!stale && endsWhole(*text) ? quietBefore + 1 : 0);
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
