#include "reader/link/OfflineDownload.h"

#include "platform/clock/Clock.h"
#include "reader/link/CommandExchange.h"
#include "reader/link/OfflineStream.h"
#include "reader/link/ReaderLink.h"

#include <algorithm>
#include <climits>

namespace reader {

namespace {

// The request row: the exchange drains and sends the frame; waiting for no reply of its own,
// it returns at once and the stream is received here.
ExchangeRow requestRow(DrainKind drain)
{
    ExchangeRow row;
    row.letters = "DD";
    row.drainKind = drain;
    row.timeoutSeconds = 0;
    row.awaitedBytes = INT_MAX;
    return row;
}

} // namespace

OfflineDownloadResult OfflineDownload::ReadOfflineRecordsSerial(qint16 device)
{
    return Run(m_link.serial(), DrainKind::ReadEachPass, device, m_table, m_limits, m_progress);
}

OfflineDownloadResult OfflineDownload::ReadOfflineRecordsTcp(qint16 device)
{
    return Run(m_link.tcp(), DrainKind::YieldThenDiscard, device, m_table, m_limits, m_progress);
}

OfflineDownloadResult OfflineDownload::Run(Transport &transport, DrainKind drain, qint16 device,
                                           OfflineLogTable &table,
                                           const OfflineDownloadLimits &limits,
                                           const OfflineDownloadProgress &progress)
{
    const platform::Clock &clock = platform::Clock::instance();
    const qint64 deadline = clock.monotonicMs() + limits.overallMs;
    const ExchangeRow row = requestRow(drain);
    // The request waits for no reply of its own: the stream is received below, and a transport
    // that cannot be read or a request not sent ends it as silence (an incomplete download).
    (void)CommandExchange(transport, row, device, CommandFrame(row.letters, device));

    OfflineDownloadResult result;
    OfflineStream stream(table);
    qint64 quietUntil = clock.monotonicMs() + limits.silenceMs;
    const int every = qMax(1, progress.every);
    int told = 0;
    qint64 received = 0;
    const auto tell = [&](bool always) {
        if (progress && stream.records() != told && (always || stream.records() >= told + every)) {
            told = stream.records();
            progress.received(told);
        }
    };
    for (;;) {
        // A transport that cannot be read counts as one with nothing waiting.
        if (transport.bytesWaiting() > 0) {
            const std::optional<QByteArray> chunk = transport.takeAll();
            if (chunk && !chunk->isEmpty()) {
                received += chunk->size();
                // A reader that sends without end would take all the memory there is.
                if (limits.maxBytes > 0 && received > limits.maxBytes) {
                    result.ending = OfflineDownloadResult::Ending::TooLong;
                    break;
                }
                stream.feed(*chunk);
                tell(false);
                if (stream.ended()) {
                    result.ending = OfflineDownloadResult::Ending::EndMarker;
                    break;
                }
                quietUntil = clock.monotonicMs() + limits.silenceMs;
            }
        }
        const qint64 now = clock.monotonicMs();
        if (now >= deadline) {
            result.ending = OfflineDownloadResult::Ending::Deadline;
            break;
        }
        if (now > quietUntil) {
            result.ending = OfflineDownloadResult::Ending::Silence;
            break;
        }
        transport.waitForInput(std::min(deadline, quietUntil + 1));
    }
    tell(true);
    result.records = stream.records();
    result.texts = stream.recordTexts();
    result.skipped = stream.skipped();
    result.unread = stream.unread();
    return result;
}

} // namespace reader
