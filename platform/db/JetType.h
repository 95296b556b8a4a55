#pragma once

#include <QString>
#include <QVariant>

namespace platform::db {

// What a column holds, as far as reading and writing it differ.
enum class FieldKind {
    Integer,  // COUNTER, INTEGER, LONG, SMALLINT, BYTE: read as int
    YesNo,    // YESNO, BIT: read as -1 (True) or 0 (False)
    DateTime, // DATETIME, DATE, TIME: read as QDateTime
    Number,   // DOUBLE, SINGLE, CURRENCY, ...: read as double
    Text,     // CHAR(n), TEXT(n), VARCHAR(n), MEMO: read as QString
    Other     // a computed column: read as SQLite gives it
};

// A column's Jet type. The SQLite schema keeps the Jet name as the declared type
// ("CHAR(100)", "YESNO", "DATETIME"; MEMO as "LONGTEXT", COUNTER as "INTEGER" primary key),
// so any later open reads a column back the way it was declared.
struct JetType {
    FieldKind kind = FieldKind::Other;
    QString declared;       // the declared type written into the SQLite schema
    int size = 0;           // longest text, 0 for no limit
    bool padded = false;    // CHAR(n): read back blank-padded to n characters
    bool counter = false;   // COUNTER: integer primary key numbered from 1, never reused
    qint64 minimum = 0;     // integer range
    qint64 maximum = 0;

    // From a Jet type name and its size in a DDL statement ("CHAR", 100); kind Other
    // when the name is not a Jet type.
    static JetType fromJet(const QString &name, int size);
    // From the declared type SQLite reports for a column; kind Other when it has none.
    static JetType fromDeclared(const QString &declared);

    // The value a write stores, or an error number (Error::TypeMismatch, Error::Overflow)
    // when the column cannot take the value. Dates become ISO text, flags -1/0.
    QVariant toStorage(const QVariant &value, int *error) const;
    // The value a read gives for a stored value.
    QVariant fromStorage(const QVariant &stored) const;

    // A QVariant holding a number (integer or floating point).
    static bool isNumber(const QVariant &value);
};

} // namespace platform::db
