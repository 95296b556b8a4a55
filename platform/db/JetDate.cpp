/*
 * Turns dates into the databases' fixed 19-character text and back, and reads the looser forms
 * that people and statements use. The stored form is written and read digit by digit at fixed
 * positions, which avoids format parsing and, in the QDate and QTime variants, time zones. Only
 * the QDateTime reader keeps a per-thread cache. The readers signal failure by false or an invalid
 * QDateTime.
 */
#include "platform/db/JetDate.h"

#include <QHash>
#include <QRegularExpression>

namespace platform::db {

namespace {
const QString storageFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

QString JetDate::toStorage(const QDateTime &value)
{
    return value.toString(storageFormat);
}

// Writes no terminating zero, so the caller must use the returned length. The year limit keeps the
// year within its four digits.
int JetDate::writeStorage(const QDate &date, const QTime &time, char *text)
{
    if (!date.isValid() || !time.isValid() || date.year() < 1 || date.year() > 9999)
        return 0;
    const int numbers[6] = {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
    const int widths[6] = {4, 2, 2, 2, 2, 2};
    const char after[6] = {'-', '-', ' ', ':', ':', '\0'};
    int at = 0;
    for (int p = 0; p < 6; ++p) {
        int n = numbers[p];
        // Digits are filled from the right: for month 7 with width 2, '7' goes to the second place
        // and '0' to the first.
        for (int i = widths[p] - 1; i >= 0; --i, n /= 10)
            text[at + i] = char('0' + n % 10);
        at += widths[p];
        if (after[p])
            text[at++] = after[p];
    }
    return at;
}

QString JetDate::toStorage(const QDate &date, const QTime &time)
{
    char text[StorageLength];
    const int length = writeStorage(date, time, text);
    // A length of 0 means the fast path refused the value; the QDateTime formatter then decides
    // the text.
    return length ? QString::fromLatin1(text, length) : toStorage(QDateTime(date, time));
}

QDateTime JetDate::fromStorage(const QString &text)
{
    // A local date and time costs a time-zone look-up to make; the values a page of rows holds
    // repeat (the users' default hours, a day's passes), so the recent ones are kept.
    thread_local QHash<QString, QDateTime> recent;
    const auto known = recent.constFind(text);
    if (known != recent.cend())
        return *known;
    QDate date;
    QTime time;
    if (!fromStorage(text, date, time))
        return {};
    // The cache is emptied whole at 4096 entries, which bounds its memory without tracking age.
    if (recent.size() >= 4096)
        recent.clear();
    const QDateTime value(date, time);
    recent.insert(text, value);
    return value;
}

bool JetDate::fromStorage(const QString &text, QDate &date, QTime &time)
{
    // Read by position: a grid page reads thousands of these.
    if (text.size() != storageFormat.size())
        return false;
    // A text of the wrong shape leaves date and time untouched, but one like "2024-02-30 10:00:00"
    // sets them before the validity test gives false.
    int parts[6] = {};
    const int starts[6] = {0, 5, 8, 11, 14, 17};
    const int lengths[6] = {4, 2, 2, 2, 2, 2};
    const char separators[6] = {'-', '-', ' ', ':', ':', '\0'};
    for (int p = 0; p < 6; ++p) {
        for (int i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            parts[p] = parts[p] * 10 + (c - u'0');
        }
        if (separators[p] && text[starts[p] + lengths[p]] != QLatin1Char(separators[p]))
            return false;
    }
    date = QDate(parts[0], parts[1], parts[2]);
    time = QTime(parts[3], parts[4], parts[5]);
    return date.isValid() && time.isValid();
}

QDateTime JetDate::parse(const QString &text)
{
    // Group 5 holds the first separator and \5 demands the same again, so "5.3.2024" matches and
    // "5.3/2024" does not. A time needs a blank or T before it unless it starts the text.
    static const QRegularExpression form(QStringLiteral(
        "^(?:(\\d{4})-(\\d{1,2})-(\\d{1,2})|(\\d{1,2})([./])(\\d{1,2})\\5(\\d{4}))?"
        "(?:(?:^|[ T]+)(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QString trimmed = text.trimmed();
    const QRegularExpressionMatch m = form.match(trimmed);
    // Both halves of the pattern are optional, so an empty text would match; it is refused
    // separately.
    if (trimmed.isEmpty() || !m.hasMatch())
        return {};
    QDate date = zeroDate();
    if (m.capturedLength(1) > 0)
        date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    else if (m.capturedLength(4) > 0)
        date = QDate(m.captured(7).toInt(), m.captured(6).toInt(), m.captured(4).toInt());
    QTime time(0, 0);
    // Seconds left out give an empty capture, which toInt reads as 0.
    if (m.capturedLength(8) > 0)
        time = QTime(m.captured(8).toInt(), m.captured(9).toInt(), m.captured(10).toInt());
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

} // namespace platform::db
