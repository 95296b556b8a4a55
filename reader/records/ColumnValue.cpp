#include "reader/records/ColumnValue.h"

#include <QDateTime>

#include <cmath>

namespace records::column {

namespace {

// Jet keeps a time of day on this date.
const QDate kZeroDate(1899, 12, 30);

std::optional<QDateTime> dateTime(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        return QDateTime(kZeroDate, value.toTime());
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd'T'HH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime parsed = QDateTime::fromString(text, QString::fromLatin1(format));
        if (parsed.isValid())
            return parsed;
    }
    for (const char *format : {"HH:mm:ss", "HH:mm"}) {
        const QTime parsed = QTime::fromString(text, QString::fromLatin1(format));
        if (parsed.isValid())
            return QDateTime(kZeroDate, parsed);
    }
    return std::nullopt;
}

} // namespace

std::optional<qint64> whole(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        // A whole number as the database returns it: no text in between.
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (!std::isfinite(number) || std::fabs(number) > 9.0e18)
            return std::nullopt;
        return static_cast<qint64>(std::nearbyint(number)); // a half to the even neighbour
    }
    default:
        break;
    }
    bool ok = false;
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

std::optional<QDate> datePart(const QVariant &value)
{
    const auto stamp = dateTime(value);
    if (!stamp || !stamp->date().isValid())
        return std::nullopt;
    return stamp->date();
}

std::optional<QTime> timePart(const QVariant &value)
{
    const auto stamp = dateTime(value);
    if (!stamp || !stamp->time().isValid())
        return std::nullopt;
    return stamp->time();
}

bool yesNo(const QVariant &value)
{
    return !value.isNull() && value.toBool();
}

QVariant dateValue(const QDate &date)
{
    return QDateTime(date, QTime(0, 0));
}

QVariant timeValue(const QTime &time)
{
    return QDateTime(kZeroDate, time);
}

} // namespace records::column
