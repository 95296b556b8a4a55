#pragma once

// The one request-and-reply routine behind every reader command: drain, send the frame,
// wait for N bytes or the deadline, read once, locate the reply.

#include "reader/link/CommandFrame.h"
#include "reader/link/ExchangeRow.h"
#include "reader/link/Transport.h"

#include <optional>

namespace reader {

struct ExchangeOutcome {
    enum Kind {
        Replied,    // N bytes came and held the addressed reader's reply
        Unreadable, // the transport could not be read; nothing was received
        TimedOut,   // the deadline passed without a reply
    };
    Kind kind = TimedOut;
    // The located reply (Replied), or the empty text (Unreadable).
    std::optional<ReplyFrame> reply;
};

[[nodiscard]] ExchangeOutcome CommandExchange(Transport &transport, const ExchangeRow &row, qint16 device,
                                              const QByteArray &frame);

// Runs a command row: the exchange, then its result by the row's rules. replyOut receives
// the located reply when the test ran.
template <class R>
[[nodiscard]] R RunCommand(Transport &transport, const CommandRow<R> &row, qint16 device,
                           const QByteArray &payload = QByteArray(), ReplyFrame *replyOut = nullptr)
{
    R result = row.initial;
    // The frame's device number is three digits: another number is not sent.
    if (device < 0 || device > 999)
        return result;
    const ExchangeOutcome outcome = CommandExchange(
        transport, row.exchange, device, CommandFrame(row.exchange.letters, device, payload));
    if (outcome.kind == ExchangeOutcome::TimedOut)
        result = row.timedOut;
    else if (outcome.reply)
        result = row.test(*outcome.reply);
    if (replyOut && outcome.reply)
        *replyOut = *outcome.reply;
    return result;
}

} // namespace reader
