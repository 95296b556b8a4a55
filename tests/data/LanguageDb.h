#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "suite/Language.h"
#include "tests/support/TempFolder.h"

#include <QString>

namespace langdb {

// A copy of the built language database, open for queries.
struct ShippedTables {
    testsupport::TempFolder folder;
    platform::db::Connection db;

    bool open()
    {
        return folder.copyFromProgram(Language::fileName())
               && db.open(folder.file(Language::fileName()));
    }

    // Whether ChLS holds a row for the text as the lookup keys it (blanks cut at both ends).
    bool hasText(const QString &text)
    {
        platform::db::Recordset rs;
        return rs.open(db, QStringLiteral("Select * From ChLS Where Turkce = ?"),
                       platform::db::Recordset::LockType::ReadOnly, {text.trimmed()})
               && !rs.eof();
    }

    // The ChLS rows whose key the lookup takes for the text (letter case aside).
    int rowCount(const QString &text)
    {
        platform::db::Recordset rs;
        if (!rs.open(db, QStringLiteral("Select * From ChLS Where Turkce = ?"),
                     platform::db::Recordset::LockType::ReadOnly, {text.trimmed()}))
            return 0;
        return rs.recordCount();
    }

    // The wording of a ChLS text in one column; empty when there is no row.
    QString wording(const QString &text, const QString &column)
    {
        platform::db::Recordset rs;
        if (!rs.open(db, QStringLiteral("Select * From ChLS Where Turkce = ?"),
                     platform::db::Recordset::LockType::ReadOnly, {text.trimmed()})
            || rs.eof())
            return {};
        return rs.value(column).toString();
    }
};

} // namespace langdb
