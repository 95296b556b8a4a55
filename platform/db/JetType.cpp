/*
 * Works out what a column type means and converts values by it in both directions. fromJet sets
 * kind, limits and declared name from a Jet type name; fromDeclared reads a declaration back
 * through fromJet, so each declared name written there must lead to the same kind again. toStorage
 * checks a value against the kind and its limits and gives the form to store, and fromStorage
 * turns stored values into the ones callers see. A null result from toStorage can mean a null
 * value or a refused one, so callers must look at the error code.
 */
#include "platform/db/JetType.h"

#include "platform/db/Error.h"
#include "platform/db/JetDate.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <limits>

namespace platform::db {

namespace {

// The comparison is case-sensitive, so the name must already be in upper case.
bool isAnyOf(const QString &name, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (name == QLatin1String(n))
            return true;
    return false;
}

JetType integer(const QString &declared, qint64 minimum, qint64 maximum)
{
    JetType t;
    t.kind = FieldKind::Integer;
    t.declared = declared;
    t.minimum = minimum;
    t.maximum = maximum;
    return t;
}

// Bool is left out on purpose: callers turn it into -1 or 0, where a plain conversion would give
// 1.
bool isExactNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// A number written as text: "12", " -5 ", "1.5", "1,5"; "12abc" is none.
bool numberFromText(const QString &text, double *out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    *out = t.toDouble(&ok);
    // The comma is taken as a decimal sign, not as a group separator: "1,234" reads as 1.234, and
    // "1.234,5" is refused because it ends up with two points.
    if (!ok)
        *out = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && std::isfinite(*out);
}

// A number from a value of any kind; false when the value is not one.
bool numberFrom(const QVariant &value, double *out, qint64 *exact, bool *isExact)
{
    // On success *out is set in every case, but *exact counts only when *isExact is true.
    const int id = value.typeId();
    *isExact = false;
    if (id == QMetaType::Bool) {
        *exact = value.toBool() ? -1 : 0;
        *out = double(*exact);
        *isExact = true;
        return true;
    }
    if (JetType::isNumber(value)) {
        if (!isExactNumber(value)) {
            *out = value.toDouble();
            return std::isfinite(*out);
        }
        *exact = value.toLongLong();
        *out = double(*exact);
        *isExact = true;
        return true;
    }
    if (id == QMetaType::QString || id == QMetaType::QByteArray) {
        // Whole numbers are tried first because a double holds only 53 bits: "9007199254740993"
        // would lose its last digit on the way through one.
        const QString text = value.toString().trimmed();
        bool ok = false;
        *exact = text.toLongLong(&ok);
        if (ok) {
            *out = double(*exact);
            *isExact = true;
            return true;
        }
        return numberFromText(text, out);
    }
    return false;
}

// Gives a null variant for whatever is no date, numbers and byte arrays included; the caller
// decides whether that is an error.
QVariant dateFrom(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().isValid() ? QVariant(JetDate::toStorage(value.toDateTime())) : QVariant();
    case QMetaType::QDate:
        return value.toDate().isValid() ? QVariant(JetDate::toStorage(value.toDate())) : QVariant();
    case QMetaType::QTime:
        return value.toTime().isValid() ? QVariant(JetDate::toStorage(value.toTime())) : QVariant();
    case QMetaType::QString: {
        const QDateTime parsed = JetDate::parse(value.toString());
        return parsed.isValid() ? QVariant(JetDate::toStorage(parsed)) : QVariant();
    }
    default:
        return {};
    }
}

} // namespace

JetType JetType::fromJet(const QString &jetName, int size)
{
    const QString name = jetName.toUpper();
    if (isAnyOf(name, {"COUNTER", "AUTOINCREMENT", "IDENTITY"})) {
        // Declared as INTEGER whatever the Jet name was, because SQLite allows AUTOINCREMENT only
        // on an INTEGER primary key. Read back through fromDeclared it takes the plain integer
        // branch, so the counter flag is not recovered from the declaration.
        JetType t = integer(QStringLiteral("INTEGER"), std::numeric_limits<qint32>::min(),
                            std::numeric_limits<qint32>::max());
        t.counter = true;
        return t;
    }
    if (isAnyOf(name, {"INTEGER", "INT", "LONG", "INTEGER4"}))
        return integer(name, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    if (isAnyOf(name, {"SMALLINT", "SHORT", "INTEGER2"}))
        return integer(name, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
    if (isAnyOf(name, {"BYTE", "TINYINT", "INTEGER1"}))
        return integer(name, 0, 255);

    JetType t;
    t.declared = name;
    if (isAnyOf(name, {"YESNO", "BIT", "LOGICAL", "LOGICAL1", "BOOLEAN"})) {
        t.kind = FieldKind::YesNo;
    } else if (isAnyOf(name, {"DATETIME", "DATE", "TIME", "TIMESTAMP"})) {
        t.kind = FieldKind::DateTime;
    } else if (isAnyOf(name, {"DOUBLE", "FLOAT", "FLOAT8", "IEEEDOUBLE", "NUMBER", "SINGLE", "FLOAT4",
                              "IEEESINGLE", "REAL", "CURRENCY", "MONEY", "NUMERIC", "DECIMAL"})) {
        t.kind = FieldKind::Number;
    } else if (isAnyOf(name, {"CHAR", "CHARACTER", "TEXT", "VARCHAR", "ALPHANUMERIC", "STRING"})) {
        t.kind = FieldKind::Text;
        t.padded = name == QLatin1String("CHAR") || name == QLatin1String("CHARACTER");
        // Without a length the limit is 255 and the declared name stays bare, so reading the
        // declaration back gives 255 again. TEXT with 50 is declared "TEXT(50)".
        t.size = size > 0 ? size : 255;
        if (size > 0)
            t.declared = QStringLiteral("%1(%2)").arg(name).arg(size);
    } else if (isAnyOf(name, {"MEMO", "LONGTEXT", "LONGCHAR", "NOTE", "NTEXT"})) {
        // LONGTEXT, not MEMO: SQLite gives a name holding "TEXT" text affinity, so "007"
        // stays text.
        t.kind = FieldKind::Text;
        t.declared = QStringLiteral("LONGTEXT");
    } else {
        // An unknown name leaves no declared type, and the kind keeps its default.
        t.declared.clear();
    }
    return t;
}

JetType JetType::fromDeclared(const QString &declared)
{
    // Only the first word and the first number count: "DECIMAL(10,2)" gives DECIMAL and 10, and
    // words after the type are ignored. A missing length becomes 0, which fromJet takes as none
    // given.
    static const QRegularExpression form(QStringLiteral("^\\s*([A-Za-z0-9_]+)\\s*(?:\\(\\s*(\\d+)[^)]*\\))?"));
    const QRegularExpressionMatch m = form.match(declared);
    if (!m.hasMatch())
        return {};
    return fromJet(m.captured(1), m.captured(2).toInt());
}

QVariant JetType::toStorage(const QVariant &value, int *error) const
{
    *error = Error::None;
    // Null passes for every kind without an error; whether the column allows it is not decided
    // here.
    if (value.isNull() || !value.isValid())
        return {};
    double number = 0;
    qint64 exact = 0;
    bool isExact = false;
    switch (kind) {
    case FieldKind::Integer: {
        if (!numberFrom(value, &number, &exact, &isExact)) {
            *error = Error::TypeMismatch;
            return {};
        }
        if (!isExact) {
            // Must come before llround, whose result is unspecified when the number does not fit;
            // 9.0e18 lies just inside the 64-bit range.
            if (std::fabs(number) > 9.0e18) {
                *error = Error::Overflow;
                return {};
            }
            exact = std::llround(number);
        }
        // Checked after rounding, limits included: for a BYTE column 255.4 becomes 255 and fits,
        // while 255.5 becomes 256 and overflows.
        if (exact < minimum || exact > maximum) {
            *error = Error::Overflow;
            return {};
        }
        return exact;
    }
    case FieldKind::YesNo: {
        // The words come first because numberFrom knows only numbers; other text such as "2" goes
        // on to the numeric test.
        if (value.typeId() == QMetaType::QString) {
            const QString t = value.toString().trimmed().toLower();
            if (t == QLatin1String("true") || t == QLatin1String("yes") || t == QLatin1String("on"))
                return qint64(-1);
            if (t == QLatin1String("false") || t == QLatin1String("no") || t == QLatin1String("off"))
                return qint64(0);
        }
        if (!numberFrom(value, &number, &exact, &isExact)) {
            *error = Error::TypeMismatch;
            return {};
        }
        // Each nonzero number becomes -1, fractions included, so stored values can be compared
        // with -1.
        return qint64(number != 0 ? -1 : 0);
    }
    case FieldKind::DateTime: {
        const QVariant stored = dateFrom(value);
        if (stored.isNull())
            *error = Error::TypeMismatch;
        return stored;
    }
    case FieldKind::Number:
        if (!numberFrom(value, &number, &exact, &isExact)) {
            *error = Error::TypeMismatch;
            return {};
        }
        // Whole numbers stay integers so that large ones keep all their digits; fromStorage
        // returns a double either way.
        return isExact ? QVariant(exact) : QVariant(number);
    case FieldKind::Text: {
        const int id = value.typeId();
        const bool isDate = id == QMetaType::QDateTime || id == QMetaType::QDate || id == QMetaType::QTime;
        const QString text = isDate ? dateFrom(value).toString() : value.toString();
        // Text that is too long is refused, not cut. The length counts UTF-16 units, and trailing
        // blanks count too.
        if (size > 0 && text.size() > size) {
            *error = Error::Overflow;
            return {};
        }
        return text;
    }
    case FieldKind::Other:
        break;
    }
    // Reached only by columns without a known kind: the value's own type decides, and text or
    // bytes pass unchanged.
    if (isNumber(value))
        return isExactNumber(value) ? QVariant(value.toLongLong()) : QVariant(value.toDouble());
    switch (value.typeId()) {
    case QMetaType::Bool:
        return qint64(value.toBool() ? -1 : 0);
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return dateFrom(value);
    default:
        return value;
    }
}

bool JetType::isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return isExactNumber(value);
    }
}

QVariant JetType::fromStorage(const QVariant &stored) const
{
    if (stored.isNull())
        return {};
    switch (kind) {
    case FieldKind::Integer: {
        bool ok = false;
        const qint64 v = stored.toLongLong(&ok);
        // A stored value that does not read as a number is handed out as it is instead of as 0.
        if (!ok)
            return stored;
        // SQLite integers arrive as 64 bits; callers get a plain int whenever the value fits.
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return int(v);
        return v;
    }
    case FieldKind::YesNo:
        return stored.toLongLong() != 0 ? -1 : 0;
    case FieldKind::DateTime: {
        const QDateTime d = JetDate::fromStorage(stored.toString());
        // Text that does not parse as a date stays visible as stored.
        return d.isValid() ? QVariant(d) : stored;
    }
    case FieldKind::Number:
        return stored.toDouble();
    case FieldKind::Text: {
        QString text = stored.toString();
        // Blanks are added on reading only: "ab" in a CHAR(5) column comes back with three blanks
        // behind it, while toStorage neither pads nor trims.
        if (padded && text.size() < size)
            text = text.leftJustified(size, QLatin1Char(' '));
        return text;
    }
    case FieldKind::Other:
        break;
    }
    // Same narrowing as for integer columns, so a number has the same type whether or not its
    // column kind is known.
    if (stored.typeId() == QMetaType::LongLong) {
        const qint64 v = stored.toLongLong();
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return int(v);
    }
    return stored;
}

} // namespace platform::db
