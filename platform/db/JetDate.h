#pragma once

#include <QDateTime>
#include <QString>

namespace platform::db {

// Dates and times as the databases hold them: ISO text "yyyy-MM-dd HH:mm:ss", so that they
// sort and compare as text. A time of day alone lies on Jet's day zero, 1899-12-30.
class JetDate {
public:
    static QDate zeroDate() { return QDate(1899, 12, 30); }

    static QString toStorage(const QDateTime &value);
    // A date and a time of day written by position: no time zone is worked out for them.
    static QString toStorage(const QDate &date, const QTime &time);
    // The same into text (StorageLength bytes): the length written, 0 for a moment outside
    // the years 1-9999 or not valid.
    static constexpr int StorageLength = 19;
    static int writeStorage(const QDate &date, const QTime &time, char *text);
    static QString toStorage(const QDate &value) { return toStorage(value, QTime(0, 0)); }
    static QString toStorage(const QTime &value) { return toStorage(zeroDate(), value); }
    // An invalid QDateTime when the text is not in the stored form.
    static QDateTime fromStorage(const QString &text);
    // The same read into its date and its time, with no time zone involved; false when the
    // text is not in the stored form.
    static bool fromStorage(const QString &text, QDate &date, QTime &time);

    // Reads a date written by a person or in a statement: "yyyy-MM-dd", "dd.MM.yyyy" or
    // "dd/MM/yyyy" (day first, as the Turkish regional form writes it), each optionally
    // followed by "HH:mm" or "HH:mm:ss"; or a time of day alone. Invalid when it is none.
    static QDateTime parse(const QString &text);
};

} // namespace platform::db
