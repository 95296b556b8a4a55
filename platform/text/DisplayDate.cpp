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

namespace {

// A format worked out once for each default locale: cells of a grid or a report ask for it
// row after row.
template <class Make>
QString perLocale(QLocale &last, QString &format, Make make)
{
    const QLocale now;
    if (format.isNull() || now != last) {
        last = now;
        format = make();
    }
    return format;
}

} // namespace

QString DisplayDateFormat()
{
    static QLocale last;
    static QString format;
    return perLocale(last, format, [] {
        QString f = QLocale().dateFormat(QLocale::ShortFormat);
        f = widen(f, QLatin1Char('y'), 2, 4);
        f = widen(f, QLatin1Char('d'), 1, 2);
        f = widen(f, QLatin1Char('M'), 1, 2);
        return f;
    });
}

QString DisplayTimeFormat()
{
    static QLocale last;
    static QString format;
    return perLocale(last, format, [] {
        QString f = QLocale().timeFormat(QLocale::ShortFormat);
        f = widen(f, QLatin1Char('h'), 1, 2);
        f = widen(f, QLatin1Char('H'), 1, 2);
        if (!f.contains(QLatin1String("ss"))) {
            const qsizetype minutes = f.indexOf(QLatin1String("mm"));
            if (minutes >= 0) {
                const QChar before = minutes > 0 ? f.at(minutes - 1) : QLatin1Char(':');
                const QChar separator = before.isLetter() ? QLatin1Char(':') : before;
                f.insert(minutes + 2, QString(separator) + QStringLiteral("ss"));
            }
        }
        return f;
    });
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

const QStringList &DisplayDateTimeSamples()
{
    // Worked out once a language: grids ask for them at every caption change.
    static QString lastKey;
    static QStringList samples;
    const QString key = QLocale().name() + QLatin1Char('|') + DisplayDateTimeFormat();
    if (key == lastKey)
        return samples;
    samples.clear();
    for (int month = 1; month <= 12; ++month)
        for (const int hour : {10, 22})
            samples << DisplayDateTime(QDateTime(QDate(2028, month, 28), QTime(hour, 58, 58)));
    samples.removeDuplicates();
    lastKey = key;
    return samples;
}

QString WidestDisplayDateTime()
{
    QString widest;
    for (const QString &text : DisplayDateTimeSamples())
        if (text.size() > widest.size())
            widest = text;
    return widest;
}

} // namespace platform
