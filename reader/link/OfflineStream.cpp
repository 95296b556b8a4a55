#include "reader/link/OfflineStream.h"

#include "platform/clock/Clock.h"
#include "reader/link/CardIdCoding.h"

#include <algorithm>

namespace reader {

namespace {

constexpr QByteArrayView kEndMarker("$FD");
constexpr QByteArrayView kStars("**");
constexpr qsizetype kRecordLength = OfflineStream::RecordLength;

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
    if (m_ended)
        finish();
}

void OfflineStream::cut()
{
    const QByteArrayView text(m_text);
    qsizetype pos = 0;
    for (;;) {
        if (m_skipToStars) {
            const qsizetype q = text.indexOf(kStars, pos);
            if (q < 0) {
                // A "*" at the end may start the pair.
                const qsizetype keep = std::max(pos, text.size() - 1);
                junk(text.sliced(pos, keep - pos));
                pos = keep;
                break;
            }
            junk(text.sliced(pos, q + kStars.size() - pos));
            m_skipToStars = false;
            pos = q + kStars.size();
            continue;
        }
        const qsizetype p = text.indexOf('$', pos);
        if (p < 0) {
            junk(text.sliced(pos));
            pos = text.size();
            break;
        }
        junk(text.sliced(pos, p - pos));
        pos = p;
        const qsizetype q = text.indexOf(kStars, std::max(p + 1, m_starsFrom));
        if (q < 0) {
            if (text.size() - p > MaxOpenPiece) {
                // No record is this long: it is no record up to its "**", still to come.
                m_skipToStars = true;
                ++m_skipped;
                m_starsFrom = 0;
                junk(text.sliced(p, text.size() - 1 - p));
                pos = text.size() - 1;
            } else {
                // Wait for the rest; the search goes on where it stopped.
                m_starsFrom = std::max(p + 1, text.size() - 1);
            }
            break;
        }
        m_starsFrom = 0;
        const QByteArrayView piece = text.sliced(p, q - p);
        if (!piece.contains("DD")) {
            // Up to the first "*": the second may start the next piece's text.
            junk(text.sliced(p, q + 1 - p));
            pos = q + 1;
            continue;
        }
        // A record cut short swallows the next one: the candidate is the text from the last
        // "$" before the "**", and what comes before it is no record.
        const qsizetype last = text.lastIndexOf('$', q - 1);
        if (last > p) {
            const QByteArrayView cutShort = text.sliced(p, last - p);
            if (cutShort.contains("DD"))
                ++m_skipped;
            junk(cutShort);
        }
        take(text.sliced(last, q + kStars.size() - last));
        pos = q + kStars.size();
    }
    if (m_starsFrom > 0)
        m_starsFrom -= pos;
    m_text.remove(0, pos);
}

void OfflineStream::take(QByteArrayView piece)
{
    OfflineLogEntry entry;
    const bool candidate = piece.contains("DD");
    if (!candidate || !decode(piece, entry)) {
        if (candidate)
            ++m_skipped;
        junk(piece);
        return;
    }
    keepJunk();
    m_table.entry(++m_records) = entry;
    m_texts.append(piece);
}

void OfflineStream::finish()
{
    // The end marker itself is no part of what the reader sent as records.
    QByteArrayView rest(m_text);
    if (rest.endsWith(kEndMarker))
        rest.chop(kEndMarker.size());
    // A record the end marker cut short is a record that did not decode.
    if (const qsizetype dollar = rest.indexOf('$'); dollar >= 0 && rest.sliced(dollar).contains("DD"))
        ++m_skipped;
    junk(rest);
    m_text.clear();
    keepJunk();
}

void OfflineStream::keepJunk()
{
    if (m_junk.isEmpty())
        return;
    // The clock is read for a part that is kept, not for the line end after every record.
    QDateTime read;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= m_junk.size(); ++i) {
        if (i < m_junk.size() && m_junk.at(i) != '\r' && m_junk.at(i) != '\n')
            continue;
        // A line of the stream; the line ends between records are no part.
        const QByteArray part = m_junk.mid(start, i - start);
        if (!part.trimmed().isEmpty()) {
            if (!read.isValid())
                read = platform::Clock::instance().now();
            m_unread.append({part, read});
        }
        start = i + 1;
    }
    m_junk.clear();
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
    entry.PassTime = PassDateTime(date, time);
    return true;
}

} // namespace reader
