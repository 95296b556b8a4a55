#include "platform/text/DisplayDate.h"

#include <QLocale>

namespace platform {

namespace {

// A pattern letter standing alone ("d", "M", "yy") written with count letters: a run of
// exactly from letters becomes to letters. A scan, not a pattern: formats are asked for often.
QString widen(const QString &format, QChar letter, int from, int to)
{
    QString out;
    out.reserve(format.size() + to);
    for (qsizetype i = 0; i < format.size();) {
        qsizetype end = i;
        while (end < format.size() && format.at(end) == letter)
            ++end;
        if (end == i) {
            out += format.at(i++);
            continue;
        }
        out += QString(end - i == from ? to : end - i, letter);
        i = end;
    }
    return out;
}

} // namespace

QString DisplayDateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    format = widen(format, QLatin1Char('y'), 2, 4);
    format = widen(format, QLatin1Char('d'), 1, 2);
    format = widen(format, QLatin1Char('M'), 1, 2);
    return format;
}

QString DisplayTimeFormat()
{
    QString format = QLocale().timeFormat(QLocale::ShortFormat);
    format = widen(format, QLatin1Char('h'), 1, 2);
    format = widen(format, QLatin1Char('H'), 1, 2);
    if (!format.contains(QLatin1String("ss"))) {
        const qsizetype minutes = format.indexOf(QLatin1String("mm"));
        if (minutes >= 0) {
            const QChar before = minutes > 0 ? format.at(minutes - 1) : QLatin1Char(':');
            const QChar separator = before.isLetter() ? QLatin1Char(':') : before;
            format.insert(minutes + 2, QString(separator) + QStringLiteral("ss"));
        }
    }
    return format;
}

QString DisplayDateTimeFormat()
{
    return DisplayDateFormat() + QLatin1Char(' ') + DisplayTimeFormat();
}

QString DisplayDate(const QDate &date)
{
    return QLocale().toString(date, DisplayDateFormat());
}

QString DisplayTime(const QTime &time)
{
    return QLocale().toString(time, DisplayTimeFormat());
}

QString DisplayDateTime(const QDateTime &dateTime)
{
    return QLocale().toString(dateTime, DisplayDateTimeFormat());
}

QString WidestDisplayDateTime()
{
    // Worked out once a language: grids ask for it at every caption change.
    static QString lastKey;
    static QString lastWidest;
    const QString key = QLocale().name() + QLatin1Char('|') + DisplayDateTimeFormat();
    if (key == lastKey)
        return lastWidest;
    // Two-digit days and months, a morning and an afternoon hour (their marks differ in
    // length); the longest of the months by name where a locale writes one.
    QString widest;
    for (int month = 1; month <= 12; ++month) {
        for (const int hour : {10, 22}) {
            const QString text =
                DisplayDateTime(QDateTime(QDate(2028, month, 28), QTime(hour, 58, 58)));
            if (text.size() > widest.size())
                widest = text;
        }
    }
    lastKey = key;
    lastWidest = widest;
    return widest;
}

} // namespace platform
