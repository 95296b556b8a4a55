/*
 * Opens the main database and judges from its declared schema whether the programs can work on it.
 * open() reads the column types of the required tables through columnsOf, compares them with
 * requiredColumns and the caller's own columns by way of typeHolds, and collects what is absent or
 * unfit in the result. A database that opened but is not Usable is closed again before open()
 * returns, so a caller may go on with the connection only on Usable. For the other outcomes the
 * same result holds what failureMessage needs.
 */
#include "suite/MainDatabaseOpen.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/PreparedQuery.h"
#include "platform/text/PathInText.h"
#include "suite/FailureReason.h"

#include <QHash>

#include <limits>

using platform::db::Connection;
using platform::db::PreparedQuery;

// Built on first use and kept until the program ends, so the returned reference stays valid. The
// order here is the order in which open() reads the tables and in which missing ones are named to
// the operator.
const QStringList &MainDatabaseOpen::requiredTables()
{
    static const QStringList tables = {QStringLiteral("Users"), QStringLiteral("AccessDatas")};
    return tables;
}

// Each row states the values a column has to hold, not an exact type, so differently declared
// columns can pass. A new row also needs its table in requiredTables(), because open() skips the
// columns of a table it has not read.
const QList<MainDatabaseOpen::Column> &MainDatabaseOpen::requiredColumns()
{
    using platform::db::FieldKind;
    constexpr qint64 int32Min = std::numeric_limits<qint32>::min();
    constexpr qint64 int32Max = std::numeric_limits<qint32>::max();
    // Names as long as a reader's record carries them.
    constexpr int readerNameLength = 7;
    // The range counts only for Integer columns and the length only for Text columns; the others
    // leave them at 0.
    const auto column = [](const char *table, const char *name, FieldKind kind, qint64 lowest = 0,
                           qint64 highest = 0, int length = 0) {
        return Column{QLatin1String(table), QLatin1String(name), kind, lowest, highest, length};
    };
    static const QList<Column> columns = {
        column("Users", "ID", FieldKind::Integer, 0, 60000),
        // Cards from 2^31 on keep their signed 32-bit coding.
        column("Users", "Kart ID", FieldKind::Integer, int32Min, int32Max),
        column("Users", "Adi", FieldKind::Text, 0, 0, readerNameLength),
        column("Users", "Soyadi", FieldKind::Text, 0, 0, readerNameLength),
        column("Users", "Sifre", FieldKind::Integer, 0, 99999999),
        column("Users", "Departman No", FieldKind::Integer, 0, int32Max),
        column("AccessDatas", "Kayit No", FieldKind::Integer, 1, int32Max),
        column("AccessDatas", "ID", FieldKind::Integer, 0, 60000),
        column("AccessDatas", "Kart ID", FieldKind::Integer, int32Min, int32Max),
        column("AccessDatas", "Cihaz ID", FieldKind::Integer, 0, 255),
        column("AccessDatas", "Gecis Tipi", FieldKind::Integer, 0, 9),
        column("AccessDatas", "Tarih", FieldKind::DateTime),
    };
    return columns;
}

// Turns the limits of the declaration into the required ones. If the declared type spans 0 to 255,
// a column already present passes with a type spanning -32768 to 32767 and is unfit with one that
// ends at 127.
MainDatabaseOpen::Column MainDatabaseOpen::Column::added(const QString &table, const QString &name,
                                                         const QString &declared)
{
    const platform::db::JetType type = platform::db::JetType::fromDeclared(declared);
    Column c{table, name, type.kind, type.minimum, type.maximum, type.size};
    c.addedWhenMissing = true;
    return c;
}

// The kinds must be equal before limits are compared. An Integer type has to enclose the whole
// needed range: ID needs 0 to 60000, so a type that ends at 32767 fails even if the file holds
// only small IDs.
bool MainDatabaseOpen::typeHolds(const Column &column, const QString &declared)
{
    using platform::db::FieldKind;
    const platform::db::JetType type = platform::db::JetType::fromDeclared(declared);
    if (type.kind != column.kind)
        return false;
    switch (column.kind) {
    case FieldKind::Integer:
        return type.minimum <= column.lowest && type.maximum >= column.highest;
    case FieldKind::Text:
        // A size of 0 passes for any length; otherwise the seven characters of a name need a size
        // of at least 7.
        return type.size == 0 || type.size >= column.length;
    default:
        // Dates have no limits to compare: the same kind is enough.
        return true;
    }
}

namespace {

// The columns of table with their declared types, by name in lower case; false when the
// query fails (error tells why).
bool columnsOf(Connection &connection, const QString &table, QHash<QString, QString> &declared,
               int *error)
{
    // A query of no rows: only a missing table fails it (a locked one waits, then fails as in
    // use).
    PreparedQuery probe(connection, QStringLiteral("SELECT * FROM [%1] WHERE 1 = 0").arg(table));
    // It returns no row, so first() is false whatever happens: its error is read next.
    if (probe.isValid())
        (void)probe.first();
    *error = probe.errorNumber();
    if (*error != platform::db::Error::None)
        return false;
    // A view of that name reads like the table but takes no row: the table is missing.
    PreparedQuery kind(connection,
                       QStringLiteral("SELECT type FROM sqlite_master WHERE lower(name) = lower(?)"));
    // Both sides are lowered, so the case of the name in the file does not matter. No row, or a
    // row of another type, counts as MissingTable unless the query itself failed, in which case
    // its own error is passed on.
    if (!kind.first({table}) || kind.value(0).toString() != QLatin1String("table")) {
        *error = kind.errorNumber() != platform::db::Error::None ? kind.errorNumber()
                                                                 : platform::db::Error::MissingTable;
        return false;
    }
    // The columns come from the query, not from a row, so an empty table gives them too. The
    // lower-case keys match the lowered name that open() looks up.
    for (int c = 0; c < probe.columnCount(); ++c)
        declared.insert(probe.columnName(c).toLower(), probe.declaredType(c).trimmed());
    return true;
}

} // namespace

// A failed open returns at once with its reason, and only Locked is told apart as InUse. After
// that the tables are read first and the columns compared second, since the comparison needs the
// types collected per table.
MainDatabaseOpen MainDatabaseOpen::open(Connection &connection, const QString &path,
                                        const QList<Column> &addedColumns)
{
    MainDatabaseOpen result;
    if (!connection.open(path) || connection.state() != 1) {
        result.outcome = connection.errorNumber() == platform::db::Error::Locked ? Outcome::InUse
                                                                                 : Outcome::CannotOpen;
        result.reason = connection.reason();
        return result;
    }
    QHash<QString, QHash<QString, QString>> tables;
    for (const QString &table : requiredTables()) {
        int error = platform::db::Error::None;
        QHash<QString, QString> declared;
        // Only a table that was read enters the map. A locked one sets InUse, which the choice of
        // outcome further down leaves standing.
        if (columnsOf(connection, table, declared, &error))
            tables.insert(table, declared);
        else if (error == platform::db::Error::MissingTable)
            result.missingTables << table;
        else if (error == platform::db::Error::Locked)
            result.outcome = Outcome::InUse;
    }
    // Tables of the same names with other columns: the programs would store nothing there.
    for (const Column &column : requiredColumns() + addedColumns) {
        // Without this skip, a missing table would also be reported column by column.
        if (!tables.contains(column.table))
            continue;
        const QString shown = column.table + QStringLiteral(".[") + column.name + QLatin1Char(']');
        const QHash<QString, QString> &declared = tables[column.table];
        const auto found = declared.constFind(column.name.toLower());
        if (found == declared.constEnd()) {
            // Absence is accepted for a column the program adds itself; if it is present, its type
            // is checked like the others.
            if (!column.addedWhenMissing)
                result.unfitColumns << shown;
        }
        else if (!typeHolds(column, *found))
            result.unfitColumns << shown + QLatin1Char(' ')
                    + (found->isEmpty() ? QStringLiteral("?") : *found);
    }
    // InUse comes first because a locked table was not examined. Missing tables come before unfit
    // columns: with AccessDatas missing and a Users column unfit the outcome is TablesMissing,
    // though both lists stay filled.
    if (result.outcome != Outcome::InUse) {
        result.outcome = !result.missingTables.isEmpty() ? Outcome::TablesMissing
                         : !result.unfitColumns.isEmpty() ? Outcome::ColumnsUnfit
                                                          : Outcome::Usable;
    }
    if (result.outcome != Outcome::Usable)
        connection.close();
    return result;
}

// Untranslated, a missing AccessDatas gives the failure, the file and then " (AccessDatas),
// Program kapatılacak!".
QString MainDatabaseOpen::failureMessage(const Translator &T, const QString &path) const
{
    const QString closing = T(QStringLiteral("Program kapatılacak")) + QLatin1Char('!');
    // "<what failed>: <file><details>, <closing>"
    const auto named = [&](const QString &failed, const QString &details) {
        return failed + QStringLiteral(": ") + platform::PathInText(path, failed) + details + QStringLiteral(", ")
               + closing;
    };
    switch (outcome) {
    case Outcome::Usable:
        return QString();
    case Outcome::InUse:
        return named(T(QStringLiteral("Veritabanı başka bir program tarafından kullanılıyor")), QString());
    case Outcome::TablesMissing:
        return named(T(QStringLiteral("Veritabanında gerekli tablolar yok")),
                     QStringLiteral(" (") + missingTables.join(QStringLiteral(", ")) + QLatin1Char(')'));
    case Outcome::ColumnsUnfit:
        return named(T(QStringLiteral("Veritabanında gerekli sütunlar yok veya türleri uygun değil")),
                     QStringLiteral(" (") + unfitColumns.join(QStringLiteral(", ")) + QLatin1Char(')'));
    case Outcome::CannotOpen:
        // Leaves the switch for the message below, the only one that gives a reason and asks the
        // operator to check.
        break;
    }
    return named(T(QStringLiteral("Veritabanına bağlantı sağlanamadı")),
                 QStringLiteral(" (") + ReasonText(T, reason) + QStringLiteral("), ")
                     + T(QStringLiteral("Lutfen kontrol ediniz")));
}

// The division cuts off part seconds: 2999 ms shows 2.
QString MainDatabaseOpen::waitText(const Translator &T, int waitedMs)
{
    return T(QStringLiteral("Veritabanı başka bir program tarafından kullanılıyor")) + QStringLiteral(", ")
           + T(QStringLiteral("BEKLEYİNİZ")) + QStringLiteral("... ") + QString::number(waitedMs / 1000);
}
