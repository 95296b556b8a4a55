#include "suite/MainDatabaseOpen.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/PreparedQuery.h"

#include <QDir>
#include <QHash>

#include <limits>

using platform::db::Connection;
using platform::db::PreparedQuery;

const QStringList &MainDatabaseOpen::requiredTables()
{
    static const QStringList tables = {QStringLiteral("Users"), QStringLiteral("AccessDatas")};
    return tables;
}

const QList<MainDatabaseOpen::Column> &MainDatabaseOpen::requiredColumns()
{
    using platform::db::FieldKind;
    constexpr qint64 int32Min = std::numeric_limits<qint32>::min();
    constexpr qint64 int32Max = std::numeric_limits<qint32>::max();
    // Names as long as a reader's record carries them.
    constexpr int readerNameLength = 7;
    static const QList<Column> columns = {
        {"Users", "ID", FieldKind::Integer, 0, 60000},
        // Cards from 2^31 on keep their signed 32-bit coding.
        {"Users", "Kart ID", FieldKind::Integer, int32Min, int32Max},
        {"Users", "Adi", FieldKind::Text, 0, 0, readerNameLength},
        {"Users", "Soyadi", FieldKind::Text, 0, 0, readerNameLength},
        {"Users", "Sifre", FieldKind::Integer, 0, 99999999},
        {"Users", "Departman No", FieldKind::Integer, 0, int32Max},
        {"AccessDatas", "Kayit No", FieldKind::Integer, 1, int32Max},
        {"AccessDatas", "ID", FieldKind::Integer, 0, 60000},
        {"AccessDatas", "Kart ID", FieldKind::Integer, int32Min, int32Max},
        {"AccessDatas", "Cihaz ID", FieldKind::Integer, 0, 255},
        {"AccessDatas", "Gecis Tipi", FieldKind::Integer, 0, 9},
        {"AccessDatas", "Tarih", FieldKind::DateTime},
    };
    return columns;
}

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
        return type.size == 0 || type.size >= column.length;
    default:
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
    if (probe.isValid())
        probe.first();
    *error = probe.errorNumber();
    if (*error != platform::db::Error::None)
        return false;
    for (int c = 0; c < probe.columnCount(); ++c)
        declared.insert(probe.columnName(c).toLower(), probe.declaredType(c).trimmed());
    return true;
}

} // namespace

MainDatabaseOpen MainDatabaseOpen::open(Connection &connection, const QString &path)
{
    MainDatabaseOpen result;
    if (!connection.open(path) || connection.state() != 1) {
        result.outcome = connection.errorNumber() == platform::db::Error::Locked ? Outcome::InUse
                                                                                 : Outcome::CannotOpen;
        return result;
    }
    QHash<QString, QHash<QString, QString>> tables;
    for (const QString &table : requiredTables()) {
        int error = platform::db::Error::None;
        QHash<QString, QString> declared;
        if (columnsOf(connection, table, declared, &error))
            tables.insert(table, declared);
        else if (error == platform::db::Error::MissingTable)
            result.missingTables << table;
        else if (error == platform::db::Error::Locked)
            result.outcome = Outcome::InUse;
    }
    // Tables of the same names with other columns: the programs would store nothing there.
    for (const Column &column : requiredColumns()) {
        const QString table = QLatin1String(column.table);
        if (!tables.contains(table))
            continue;
        const QString name = QLatin1String(column.name);
        const QString shown = table + QStringLiteral(".[") + name + QLatin1Char(']');
        const QHash<QString, QString> &declared = tables[table];
        const auto found = declared.constFind(name.toLower());
        if (found == declared.constEnd())
            result.unfitColumns << shown;
        else if (!typeHolds(column, *found))
            result.unfitColumns << shown + QLatin1Char(' ')
                    + (found->isEmpty() ? QStringLiteral("?") : *found);
    }
    if (result.outcome != Outcome::InUse) {
        result.outcome = !result.missingTables.isEmpty() ? Outcome::TablesMissing
                         : !result.unfitColumns.isEmpty() ? Outcome::ColumnsUnfit
                                                          : Outcome::Usable;
    }
    if (result.outcome != Outcome::Usable)
        connection.close();
    return result;
}

QString MainDatabaseOpen::failureMessage(const Translator &T, const QString &path) const
{
    const QString closing = T(QStringLiteral("Program kapatılacak")) + QLatin1Char('!');
    const QString file = QDir::toNativeSeparators(path);
    switch (outcome) {
    case Outcome::Usable:
        return QString();
    case Outcome::InUse:
        return T(QStringLiteral("Veritabanı başka bir program tarafından kullanılıyor"))
               + QStringLiteral(": ") + file + QStringLiteral(", ") + closing;
    case Outcome::TablesMissing:
        return T(QStringLiteral("Veritabanında gerekli tablolar yok")) + QStringLiteral(": ")
               + file + QStringLiteral(" (") + missingTables.join(QStringLiteral(", "))
               + QStringLiteral("), ") + closing;
    case Outcome::ColumnsUnfit:
        return T(QStringLiteral("Veritabanında gerekli sütunlar yok veya türleri uygun değil"))
               + QStringLiteral(": ") + file + QStringLiteral(" (")
               + unfitColumns.join(QStringLiteral(", ")) + QStringLiteral("), ") + closing;
    case Outcome::CannotOpen:
        break;
    }
    return T(QStringLiteral("Veritabanına bağlantı sağlanamadı")) + QStringLiteral(", ")
           + T(QStringLiteral("Lutfen kontrol ediniz")) + QStringLiteral(", ") + closing;
}
