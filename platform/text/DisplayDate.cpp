#include "platform/text/DisplayDate.h"

#include <QLocale>
#include <QRegularExpression>

namespace platform {

namespace {

// A pattern letter standing alone ("d", "M", "yy") written with count letters.
QString widen(QString format, QChar letter, int from, int to)
{
    const QString one(letter);
    const QRegularExpression alone(QStringLiteral("(?<!%1)%2(?!%1)")
                                       .arg(QRegularExpression::escape(one),
                                            QRegularExpression::escape(QString(from, letter))));
    return format.replace(alone, QString(to, letter));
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
    return widest;
}

} // namespace platform
