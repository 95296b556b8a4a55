#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QString>

// CardAdmin's one connection to the main database and its fifteen long-lived recordsets,
// each opened once by the main window's load (MainStartup) and never closed. Later work
// requeries them, moves in them, writes through them or opens them again with another query;
// the grids bind to them through RecordsetModel.
class MainData {
public:
    static QString fileName() { return QStringLiteral("TQ200IP_DB10.mdb"); }

    // The queries of the recordsets (the views keep one row per user or record).
    static QString usersViewSql();
    static QString accessDatasViewSql();
    // The Groups table as the views join it: the first row of each group number, aliased
    // "Groups", so that a join lists a user or record once.
    static QString groupsOncePerNumber();

    explicit MainData(const QString &programFolder);
    QString programFolder() const { return m_programFolder; }
    QString databasePath() const;

    platform::db::Connection MainConnection;

    platform::db::Recordset TimeZoneIDsRecordset;
    platform::db::Recordset ProgInitRecordset;
    platform::db::Recordset GroupsRecordset;
    platform::db::Recordset AccessModesRecordset;
    platform::db::Recordset SirketlerRecordset;
    platform::db::Recordset BolumlerRecordset;
    platform::db::Recordset DepartmanlarRecordset;
    platform::db::Recordset KartTipleriRecordset;
    platform::db::Recordset UsersAccessRecordset;
    platform::db::Recordset UsersRecordset;
    platform::db::Recordset UsersView;
    platform::db::Recordset VisitorsRecordset;
    platform::db::Recordset AccessDatasRecordset;
    platform::db::Recordset AccessDatasView;
    platform::db::Recordset ZilTakvimiRecordset;

private:
    QString m_programFolder;
};
