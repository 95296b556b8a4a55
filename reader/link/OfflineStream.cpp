#include "reader/link/OfflineStream.h"

#include "reader/link/CardIdCoding.h"

#include <algorithm>

namespace reader {

namespace {

constexpr QByteArrayView kEndMarker("$FD");
constexpr QByteArrayView kStars("**");
constexpr qsizetype kRecordLength = 31;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Two decimal digits at offset; -1 when either is not a digit.
int twoDigits(QByteArrayView text, qsizetype offset)
{
    const char a = text[offset];
    const char b = text[offset + 1];
    if (!isDigit(a) || !isDigit(b))
        return -1;
    return (a - '0') * 10 + (b - '0');
}

// How many bytes of chunk come up to the end of the first "$FD", counting a marker that
// began in the bytes before it; -1 when it holds none.
qsizetype markerEnd(const QByteArray &before, const QByteArray &chunk)
{
    const QByteArray joint = before + chunk.first(std::min<qsizetype>(2, chunk.size()));
    const qsizetype split = joint.indexOf(kEndMarker);
    if (split >= 0)
        return split + kEndMarker.size() - before.size();
    const qsizetype at = chunk.indexOf(kEndMarker);
    return at < 0 ? -1 : at + kEndMarker.size();
}

} // namespace

void OfflineStream::feed(const QByteArray &chunk)
{
    if (m_ended || chunk.isEmpty())
        return;
    const qsizetype end = markerEnd(m_lastTwo, chunk);
    m_lastTwo = (m_lastTwo + chunk.last(std::min<qsizetype>(2, chunk.size()))).right(2);
    if (end >= 0) {
        m_ended = true;
        m_text += chunk.first(end);
    } else {
        m_text += chunk;
    }
    cut();
}

void OfflineStream::cut()
{
    const QByteArrayView text(m_text);
    qsizetype pos = 0;
    for (;;) {
        if (m_skipToStars) {
            const qsizetype q = text.indexOf(kStars, pos);
            if (q < 0) {
                pos = std::max(pos, text.size() - 1); // a "*" at the end may start the pair
                break;
            }
            m_skipToStars = false;
            pos = q + kStars.size();
            continue;
        }
        const qsizetype p = text.indexOf('$', pos);
        if (p < 0) {
            pos = text.size();
            break;
        }
        const qsizetype q = text.indexOf(kStars, std::max(p + 1, m_starsFrom));
        if (q < 0) {
            if (text.size() - p > MaxOpenPiece) {
                // No record is this long: drop it up to its "**", still to come.
                m_skipToStars = true;
                ++m_skipped;
                m_starsFrom = 0;
                pos = text.size() - 1;
            } else {
                // Wait for the rest; the search goes on where it stopped.
                m_starsFrom = std::max(p + 1, text.size() - 1);
                pos = p;
            }
            break;
        }
        m_starsFrom = 0;
        if (text.sliced(p, q - p).contains("DD")) {
            take(text.sliced(p, q + kStars.size() - p));
            pos = q + kStars.size();
        } else {
            pos = q + 1;
        }
    }
    if (m_starsFrom > 0)
        m_starsFrom -= pos;
    m_text.remove(0, pos);
}

void OfflineStream::take(QByteArrayView piece)
{
    OfflineLogEntry entry;
    if (!decode(piece, entry)) {
        ++m_skipped;
        return;
    }
    if (m_records >= OfflineLogTable::DownloadLimit) {
        m_full = true;
        return;
    }
    m_table.entry(++m_records) = entry;
}

bool OfflineStream::decode(QByteArrayView record, OfflineLogEntry &entry)
{
    if (record.size() != kRecordLength || !record.startsWith("$DD") || !record.endsWith(kStars))
        return false;
    const std::optional<qint32> card = CardIdCoding::fromReaderDigits(record.sliced(7, 10));
    const int day = twoDigits(record, 17);
    const int month = twoDigits(record, 19);
    const int year = twoDigits(record, 21);
    const int hour = twoDigits(record, 23);
    const int minute = twoDigits(record, 25);
    const int second = twoDigits(record, 27);
    if (!card || day < 0 || month < 0 || year < 0 || hour < 0 || minute < 0 || second < 0)
        return false;
    const QDate date(2000 + year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return false;

    // The leading digits of the device number; 0 when there are none.
    qint16 device = 0;
    for (qsizetype i = 3; i < 6 && isDigit(record[i]); ++i)
        device = qint16(device * 10 + (record[i] - '0'));
    entry.DeviceId = device;
    entry.PassType = isDigit(record[6]) ? qint16(record[6] - '0') : qint16(0);
    entry.CardId = *card;
    entry.PassTime = QDateTime(date, time);
    return true;
}

} // namespace reader
