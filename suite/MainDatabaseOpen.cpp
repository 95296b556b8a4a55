#include "suite/MainDatabaseOpen.h"

#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/PreparedQuery.h"

#include <QDir>

using platform::db::Connection;
using platform::db::PreparedQuery;

const QStringList &MainDatabaseOpen::requiredTables()
{
    static const QStringList tables = {QStringLiteral("Users"), QStringLiteral("AccessDatas")};
    return tables;
}

MainDatabaseOpen MainDatabaseOpen::open(Connection &connection, const QString &path)
{
    MainDatabaseOpen result;
    if (!connection.open(path) || connection.state() != 1) {
        result.outcome = connection.errorNumber() == platform::db::Error::Locked ? Outcome::InUse
                                                                                 : Outcome::CannotOpen;
        return result;
    }
    for (const QString &table : requiredTables()) {
        // A query of no rows: only a missing table fails it (a locked one waits, then fails
        // as in use).
        PreparedQuery probe(connection, QStringLiteral("SELECT * FROM [%1] WHERE 1 = 0").arg(table));
        if (probe.isValid())
            probe.first();
        if (probe.errorNumber() == platform::db::Error::MissingTable)
            result.missingTables << table;
        else if (probe.errorNumber() == platform::db::Error::Locked)
            result.outcome = Outcome::InUse;
    }
    if (result.outcome != Outcome::InUse)
        result.outcome = result.missingTables.isEmpty() ? Outcome::Usable : Outcome::TablesMissing;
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
    case Outcome::CannotOpen:
        break;
    }
    return T(QStringLiteral("Veritabanına bağlantı sağlanamadı")) + QStringLiteral(", ")
           + T(QStringLiteral("Lutfen kontrol ediniz")) + QStringLiteral(", ") + closing;
}

QString MainDatabaseOpen::waitText(const Translator &T, int waitedMs)
{
    return T(QStringLiteral("Veritabanı başka bir program tarafından kullanılıyor")) + QStringLiteral(", ")
           + T(QStringLiteral("BEKLEYİNİZ")) + QStringLiteral("... ") + QString::number(waitedMs / 1000);
}
